// ofr: the command line over the codec library.
#include "cli.h"
#include "arguments.h"

int main(int argc, char** argv) {
    return ofr_cli::RunCommandLine(tool::Arguments(argc, argv));
}
