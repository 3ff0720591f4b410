/*
 * Opens a shared library by name, looks up its functions on request and works out where a module
 * lies relative to the binary that holds this code.
 */
#include "platform/lazylibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

LazyLibrary::LazyLibrary(const char *soname) : m_handle(::dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle)
        m_error = QString::fromLocal8Bit(::dlerror());
}

void *LazyLibrary::symbol(const char *name) const
{
    // The reason is already in m_error, set when the open failed.
    if (!m_handle)
        return nullptr;
    ::dlerror();
    void *found = ::dlsym(m_handle, name);
    if (!found)
        m_error = QString::fromLocal8Bit(::dlerror());
    return found;
}

QByteArray ownModulePath(const char *fileName)
{
    Dl_info self{};
    if (::dladdr(reinterpret_cast<void *>(&ownModulePath), &self) == 0 || !self.dli_fname)
        return fileName;
    // A binary /a/bin/prog gives the folder /a/bin, so x.so resolves to /a/lib/x.so.
    const QDir holder = QFileInfo(QFile::decodeName(self.dli_fname)).absoluteDir();
    return QFile::encodeName(QDir::cleanPath(holder.filePath(QStringLiteral("../lib/") + QString::fromLatin1(fileName))));
}
