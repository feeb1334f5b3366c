// Tag: the APEv2 tagger that the job scripts run after each encoded file.
#include "arguments.h"
#include "tagger.h"

int main(int argc, char** argv) {
    return RunTagger(tool::Arguments(argc, argv));
}
