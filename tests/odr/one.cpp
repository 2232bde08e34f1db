// One half of a program that breaks the one-definition rule: a type of this name with
// one member here, two in two.cpp. The LTO link of the test build must refuse it.
struct Picture {
    int cells;
    Picture() : cells(1) {}
};

int Two();

int main() {
    Picture p;
    return p.cells + Two();
}
