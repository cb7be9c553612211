// The `quipkeeper` program on Linux. It links Qt Core and Network only, so that it starts in a
// fraction of the time the window's libraries (Qt Quick, QML, Gui, D-Bus, X11) take to load:
// `quipkeeper --picker` while the app runs asks the running app to show its quick picker and
// ends here. Everything else (the window, --help and --version, a picker call nobody answered)
// is the window module's, libquipkeeper-window.so, loaded from beside this program in the
// build folder, or from lib/quipkeeper under the install prefix.
#include "picker_request.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {
// The module's full path, from this program's real location; never a search path.
std::string windowModulePath()
{
    char self[PATH_MAX];
    if (!realpath("/proc/self/exe", self))
        return "/proc/self/exe: unreadable"; // dlopen then says why it failed
    std::string folder(self);
    folder.erase(folder.rfind('/'));
    const std::string besideThis = folder + "/libquipkeeper-window.so";
    if (access(besideThis.c_str(), F_OK) == 0)
        return besideThis;
    return folder + "/../lib/quipkeeper/libquipkeeper-window.so";
}

int runWindowModule(int argc, char *argv[])
{
    // Global, as when the window's libraries were linked into the program.
    void *module = dlopen(windowModulePath().c_str(), RTLD_LAZY | RTLD_GLOBAL);
    if (!module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    using Entry = int (*)(int, char **);
    const auto entry = reinterpret_cast<Entry>(dlsym(module, "quipkeeper_window_main"));
    if (!entry) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    return entry(argc, argv);
}
} // namespace

int main(int argc, char *argv[])
{
    if (PickerRequest::isAsked(argc, argv) && PickerRequest::shownByRunningApp(argc, argv)) {
        // Nothing was made that needs an orderly end: skip the libraries' own clean-up, which
        // would take a good part of this short run.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return runWindowModule(argc, argv);
}
