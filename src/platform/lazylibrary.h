#pragma once

#include <QByteArray>
#include <QString>

// A system library opened on its first use instead of at program start, so that a start that never
// calls it does not load it and its dependencies. Opened once, kept for the process's life.
class LazyLibrary final {
public:
    // `soname` as the loader finds it ("libuchardet.so.0"): the major version is the interface.
    explicit LazyLibrary(const char *soname);
    LazyLibrary(const LazyLibrary &) = delete;
    LazyLibrary &operator=(const LazyLibrary &) = delete;

    // The function `name` of the library, nullptr when the library or the function is missing
    // (error() says which).
    template <class Function>
    Function *function(const char *name) const
    {
        return reinterpret_cast<Function *>(symbol(name));
    }
    // Why the last open or lookup failed, empty while none has.
    QString error() const { return m_error; }

private:
    void *symbol(const char *name) const;

    void *m_handle = nullptr;
    mutable QString m_error;
};

// Where one of the program's own modules (`fileName`) lies: in the folder lib beside the folder of
// the library or program that holds this code, which every build's program, tests and benchmarks
// share (build/src, build/bin, build/tests, build/bench all have build/lib beside them).
QByteArray ownModulePath(const char *fileName);
