/* Test helper started by the process tests: writes its working folder and then each
 * argument, every one followed by a zero byte, to the file named by NERIK_ECHO_OUT
 * (written beside it and renamed, so a reader never sees half). With the first argument
 * "--wait" it then waits for a signal; with "--sleep" it first sleeps 300 ms, so the file
 * appears only as it ends. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "--sleep") == 0) usleep(300000);
    const char* out = getenv("NERIK_ECHO_OUT");
    if (out) {
        char temp[4096], folder[4096];
        snprintf(temp, sizeof temp, "%s.part", out);
        FILE* file = fopen(temp, "wb");
        if (!file) return 2;
        if (!getcwd(folder, sizeof folder)) folder[0] = 0;
        fwrite(folder, 1, strlen(folder) + 1, file);
        for (int i = 1; i < argc; ++i) fwrite(argv[i], 1, strlen(argv[i]) + 1, file);
        if (fclose(file) != 0 || rename(temp, out) != 0) return 2;
    }
    if (argc > 1 && strcmp(argv[1], "--wait") == 0)
        for (;;) pause();
    return 0;
}
