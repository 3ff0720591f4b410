#pragma once

#include <atomic>

// A service that tests replace: production code asks `get` with its real implementation as
// the fallback; a test puts its own in force for a scope with ScopedSeam. Installing happens
// on the UI thread; workers may read at any time, hence the atomic.
template <class Interface>
class Seam {
public:
    static Interface &get(Interface &fallback)
    {
        Interface *installed = slot().load(std::memory_order_acquire);
        return installed ? *installed : fallback;
    }
    // Puts `replacement` in force (nullptr: the fallback again); gives back the one it replaced.
    static Interface *install(Interface *replacement)
    {
        return slot().exchange(replacement, std::memory_order_acq_rel);
    }

private:
    static std::atomic<Interface *> &slot()
    {
        static std::atomic<Interface *> installed{nullptr};
        return installed;
    }
};

// Installs a replacement for its own lifetime and puts back whatever was in force before,
// so scopes nest. Not owned.
template <class Interface>
class ScopedSeam final {
public:
    explicit ScopedSeam(Interface &replacement) : m_previous(Seam<Interface>::install(&replacement)) {}
    ~ScopedSeam() { Seam<Interface>::install(m_previous); }
    ScopedSeam(const ScopedSeam &) = delete;
    ScopedSeam &operator=(const ScopedSeam &) = delete;

private:
    Interface *m_previous;
};
