// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>

namespace runtime {

// A shared library opened the first time one of its functions is wanted, so
// that starting the program does not pay for loading and setting up decoders
// (and all they link) that most runs never use. Safe to share between threads.
class SharedLibrary {
public:
    explicit SharedLibrary(const char *soname) : soname_(soname) {}
    SharedLibrary(const SharedLibrary &) = delete;
    SharedLibrary &operator=(const SharedLibrary &) = delete;

    // Whether the library could be opened; opens it on the first call.
    [[nodiscard]] bool isLoaded();
    // The named function or object, or nullptr when the library or the name is missing.
    [[nodiscard]] void *symbol(const char *name);

private:
    const char *soname_;
    std::once_flag opened_;
    void *handle_ = nullptr;
};

} // namespace runtime
