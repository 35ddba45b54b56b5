// paintline: the game in a window, or headless for tests, bots and benchmarks.
#include <cstdio>
#include <string>
#include <vector>

#include "app/content_check.h"
#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/text_escape.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    std::string error;
    if (!app::ParseOptions(args, options, error)) {
        // The message quotes the command line: control bytes escaped, a huge argument cut short.
        std::fprintf(stderr, "paintline: %s\n%s", engine::Shown(error, 2000).c_str(),
                     app::Usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::Help().c_str(), stdout);
        return 0;
    }
    if (options.checkContent)
        return app::RunContentCheck(options.checkContentDir.empty() ? options.contentDir
                                                                    : options.checkContentDir);
    return app::RunGame(options);
}
