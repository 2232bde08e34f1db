// The other half: the same name, another layout.
struct Picture {
    int cells;
    long console;
    Picture() : cells(2), console(3) {}
};

int Two() {
    Picture p;
    return static_cast<int>(p.cells + p.console);
}
