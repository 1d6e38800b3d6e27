// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/sharedlibrary.h"

#include <dlfcn.h>

namespace runtime {

bool SharedLibrary::isLoaded()
{
    // Kept open for the rest of the run: pictures decoded with it may be shown until the end.
    std::call_once(opened_, [this] { handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL); });
    return handle_ != nullptr;
}

void *SharedLibrary::symbol(const char *name)
{
    return isLoaded() ? dlsym(handle_, name) : nullptr;
}

} // namespace runtime
