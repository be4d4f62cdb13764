// The program's entry. Until the application object exists it only starts and stops cleanly.

int main() {
    return 0;
}
