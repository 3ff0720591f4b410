#include "platform/lazylibrary.h"

#include <dlfcn.h>

LazyLibrary::LazyLibrary(const char *soname) : m_handle(::dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle)
        m_error = QString::fromLocal8Bit(::dlerror());
}

void *LazyLibrary::symbol(const char *name) const
{
    if (!m_handle)
        return nullptr;
    ::dlerror();
    void *found = ::dlsym(m_handle, name);
    if (!found)
        m_error = QString::fromLocal8Bit(::dlerror());
    return found;
}
