/*
 * Turns one stored setting into a number or a text and falls back to a built-in default when there
 * is none. Both typed paths start at stored(), which chooses the protected or the plain read;
 * settingText goes through storedText, so the two agree on what counts as absent. The defaults
 * stand in two constant tables, searched by key after the store has given nothing usable.
 */
#include "utils/settings/regsettings_reads.h"

#include "utils/settings/regsettings.h"

#include <QVariant>

namespace {

struct NumberDefault {
    const char *key;
    qint64 value;
};

// A numeric key without a row here falls back to 0, so a new key with any other default needs one.
constexpr NumberDefault kNumberDefaults[] = {
    {settingkeys::llm_model, settingkeys::default_llm_model},
    {settingkeys::trans_batch_size, settingkeys::default_trans_batch_size},
    {settingkeys::trans_fulltext_chars, settingkeys::default_trans_fulltext_chars},
    {settingkeys::windowWidth, settingkeys::default_windowWidth},
    {settingkeys::windowHeight, settingkeys::default_windowHeight},
    {settingkeys::isfull, settingkeys::default_isfull},
    {settingkeys::servicecode, settingkeys::default_servicecode},
    {settingkeys::gpusize, settingkeys::default_gpusize},
    {settingkeys::servicecore, settingkeys::default_servicecore},
};

struct TextDefault {
    const char *key;
    const char *value;
};

constexpr TextDefault kTextDefaults[] = {
    {settingkeys::theme, settingkeys::default_theme},
    {settingkeys::update_pubkey, settingkeys::default_update_pubkey},
    {settingkeys::update_download_page, settingkeys::default_update_download_page},
    {settingkeys::deepseek_console, settingkeys::default_deepseek_console},
    {settingkeys::ytdlp_path, settingkeys::default_ytdlp_path},
};

// Setting names compare without regard to case, as the store compares them.
bool sameKey(const char *a, const char *b)
{
    return QLatin1String(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Passes no default, so an absent key comes back invalid and callers can tell it from a stored 0
// or empty text. A protected key has to take the decoding read, which may also rewrite an old
// plain value.
QVariant stored(const char *key)
{
    const QString name = QLatin1String(key);
    return settingkeys::isProtected(name) ? RegWindowSettings.getValueDecode(name) : RegWindowSettings.getValue(name);
}

}  // namespace

qint64 settingInt(const char *key)
{
    const QVariant value = stored(key);
    bool ok = false;
    // `ok` stays false for an invalid value and for text that is no whole number: for
    // trans_batch_size, "80" gives 80, while "many" goes on to the table and gives 100.
    const qint64 number = value.isValid() ? value.toLongLong(&ok) : 0;
    if (ok)
        return number;
    for (const NumberDefault &d : kNumberDefaults)
        if (sameKey(d.key, key))
            return d.value;
    return 0;
}

std::optional<QString> storedText(const char *key)
{
    const QVariant value = stored(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QString settingText(const char *key)
{
    if (const std::optional<QString> text = storedText(key))
        return *text;
    for (const TextDefault &d : kTextDefaults)
        if (sameKey(d.key, key))
            return QString::fromUtf8(d.value);
    return QString();
}
