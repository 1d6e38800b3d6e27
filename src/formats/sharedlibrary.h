// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace formats {

// A shared library opened where it is first needed, so that starting the
// program does not pay for loading and setting up decoders (and all they
// link) that most runs never use. It stays open for the rest of the run:
// pictures decoded with it may be shown until the end. Open it from a
// function-local static, which makes the first use safe between threads.
class SharedLibrary {
public:
    explicit SharedLibrary(const char *soname);
    SharedLibrary(const SharedLibrary &) = delete;
    SharedLibrary &operator=(const SharedLibrary &) = delete;

    // Points `function` at the library's function of that name; false when
    // the library or the name is missing.
    template <typename Function> bool resolve(const char *name, Function *&function) const
    {
        function = reinterpret_cast<Function *>(symbol(name));
        return function != nullptr;
    }

private:
    [[nodiscard]] void *symbol(const char *name) const;
    void *handle_;
};

} // namespace formats
