#include "config/failureguard.h"

#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {

// Read from worker threads while the start-up may still be installing it.
std::atomic<FailureHandler> g_handler{nullptr};

QString demangled(const char *name)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

void forward(const QString &kind, const QString &message, const QString &trace)
{
    if (const FailureHandler handler = g_handler.load()) {
        handler(kind, message, trace);
        return;
    }
    qFatal("uncaught failure with no handler installed: %s: %s\n%s", qUtf8Printable(kind), qUtf8Printable(message),
           qUtf8Printable(trace));
}

}  // namespace

void setFailureHandler(FailureHandler handler)
{
    g_handler.store(handler);
}

void reportFailure(const QString &kind, const QString &message, const QString &trace)
{
    forward(kind, message, trace);
}

void reportCurrentException(const QString &where)
{
    const QString trace = QStringLiteral("  caught in ") + where;
    try {
        throw;
    } catch (const std::exception &e) {
        forward(demangled(typeid(e).name()), QString::fromUtf8(e.what()), trace);
    } catch (...) {
        const std::type_info *type = abi::__cxa_current_exception_type();
        forward(type ? demangled(type->name()) : QStringLiteral("unknown"), QStringLiteral("unknown failure"), trace);
    }
}

void runGuarded(const QString &where, const std::function<void()> &body)
{
    try {
        body();
    } catch (...) {
        reportCurrentException(where);
    }
}
