// Stands in for the codec in the end-to-end run of a job script: succeeds
// without doing anything; the encoded files are made beforehand.
int main() {
    return 0;
}
