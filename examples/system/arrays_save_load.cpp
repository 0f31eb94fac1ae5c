// Arrays saved and loaded.
// DimArray makes an array block: code = element size * 10 + type (41: 4-byte integers,
// 82: texts). Element i's bytes are at block[i]. SaveArray writes an array to a file and
// LoadArray reads it back into an array of the same kind; UndimArray frees one.
#include <nerik/nerik.h>

#include <cstdio>
#include <filesystem>
#include <string>

static int& Score(nk::ArrayBlock a, int i) { return *static_cast<int*>(a[i]); }
static char*& Name(nk::ArrayBlock a, int i) { return *static_cast<char**>(a[i]); }

static void Example() {
    nk::SyncOn();
    const std::string dir = std::filesystem::temp_directory_path().string();
    const std::string scoreFile = dir + "/nerik-scores.dat", nameFile = dir + "/nerik-names.txt";

    // Five scores and five names, indexes 0..4, saved to two files.
    const char* names[] = {"Ada", "Brian", "Grace", "Linus", "Margaret"};
    nk::ArrayBlock scores = nk::DimArray(nullptr, 41, 4);
    nk::ArrayBlock who = nk::DimArray(nullptr, 82, 4);
    for (int i = 0; i <= 4; ++i) {
        Score(scores, i) = 1000 - i * 150;
        Name(who, i) = nk::AssignText(Name(who, i), names[i]);
    }
    nk::SaveArray(scoreFile.c_str(), scores);
    nk::SaveArray(nameFile.c_str(), who);
    nk::UndimArray(scores);
    nk::UndimArray(who);

    // Fresh arrays, filled from the files.
    nk::ArrayBlock loadedScores = nk::DimArray(nullptr, 41, 4);
    nk::ArrayBlock loadedNames = nk::DimArray(nullptr, 82, 4);
    nk::LoadArray(scoreFile.c_str(), loadedScores);
    nk::LoadArray(nameFile.c_str(), loadedNames);
    std::filesystem::remove(scoreFile);
    std::filesystem::remove(nameFile);

    while (nk::LoopTest()) {
        nk::Cls(nk::Rgb(24, 20, 16));
        nk::Ink(nk::Rgb(250, 210, 120), 0);
        nk::Text(40, 30, "High scores: saved by SaveArray, read back by LoadArray");
        char line[96];
        std::snprintf(line, sizeof line, "%d elements in each array",
                      nk::ArrayCount(loadedScores) + 1);
        nk::Text(40, 54, line);
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        nk::SetTextFont("DejaVu Sans Mono");  // a fixed pitch lines the columns up
        for (int i = 0; i <= nk::ArrayCount(loadedScores); ++i) {
            const char* name = Name(loadedNames, i);
            std::snprintf(line, sizeof line, "%d.  %-10s %5d", i + 1, name ? name : "?",
                          Score(loadedScores, i));
            nk::Text(80, 100 + i * 28, line);
        }
        nk::Sync();
    }
    nk::UndimArray(loadedScores);
    nk::UndimArray(loadedNames);
}

int main() { return nk::RunProgram(Example); }
