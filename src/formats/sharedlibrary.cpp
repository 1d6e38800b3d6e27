// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/sharedlibrary.h"

#include <dlfcn.h>

namespace formats {

SharedLibrary::SharedLibrary(const char *soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

void *SharedLibrary::symbol(const char *name) const
{
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

} // namespace formats
