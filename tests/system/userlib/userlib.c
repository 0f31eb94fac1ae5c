/* Functions a program might call through CallDll; each result shows the argument order. */

int Answer(void) { return 42; }

int Digits3(int a, int b, int c) { return a * 100 + b * 10 + c; }

int Weighted10(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9, int a10) {
    return a1 * 1 + a2 * 2 + a3 * 3 + a4 * 4 + a5 * 5 + a6 * 6 + a7 * 7 + a8 * 8 + a9 * 9 +
           a10 * 10;
}

int Negate(int a) { return -a; }
