#pragma once
// `paintline --check-content [DIR]`: reads every file the game would read from a content folder
// (the layer table, the boot scenes and everything they name: templates, level data, chunks,
// materials, animator controllers), without playing, and checks the layout of every level the
// game scene lists. Each file is loaded on its own, so one broken file does not hide another.
#include <string>
#include <vector>

namespace app {

struct ContentReport {
    std::vector<std::string> problems;  // one line each: "file:line:column: ..." or "file: ..."
    std::vector<std::string> notes;     // what could not be checked, and why
    int files = 0;                      // files read
    int levels = 0;                     // level layouts checked
};

// `dir` empty: the content folder built with the program.
ContentReport CheckContent(const std::string& dir);

// Prints the report (problems on stdout, one a line, then a summary line) and answers the exit
// status: 0 when all is well, 2 otherwise.
int RunContentCheck(const std::string& dir);

}  // namespace app
