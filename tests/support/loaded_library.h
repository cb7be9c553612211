#pragma once

#include "store/library_view.h"
#include "store/prompt_library.h"

#include <memory>

// A library read from a test's file, as the window holds it, seen through one view of its own:
// the view's calls on the object, the library's through library().
class LoadedLibrary : public LibraryView
{
public:
    // Writes the prompts as the file (unless they are none and the file is to stay as it is),
    // loads it and waits for the load; nullptr when it did not load.
    static std::unique_ptr<LoadedLibrary> open(const QString &file);
    static std::unique_ptr<LoadedLibrary> open(const QString &file, const QList<Prompt> &prompts);

    PromptLibrary *library() const { return m_library.get(); }
    const PromptList &prompts() const { return m_library->prompts(); }

private:
    explicit LoadedLibrary(std::unique_ptr<PromptLibrary> library);

    std::unique_ptr<PromptLibrary> m_library;
};
