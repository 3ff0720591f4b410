#pragma once

#include "utils/records/recordref.h"

// The text-input dialog's configuration and the result it hands back to its opener.
namespace records::inputjson {

namespace keys {
inline const QString title = QStringLiteral("title");
inline const QString placeholderText = QStringLiteral("placeholderText");
inline const QString content = QStringLiteral("content");  // start text; applied when not empty
// Model names; a non-empty list adds the model choice, starting at selectbox.
inline const QString comboboxlist = QStringLiteral("comboboxlist");
inline const QString selectbox = QStringLiteral("selectbox");
// Glossary titles in the order of appglobal.shuyukulist, starting at shuyukuselectbox.
inline const QString shuyutitlelist = QStringLiteral("shuyutitlelist");
inline const QString shuyukuselectbox = QStringLiteral("shuyukuselectbox");
// True adds the single-line title field.
inline const QString showinput = QStringLiteral("showinput");
inline const QString inputtext = QStringLiteral("inputtext");
inline const QString inputPlaceholderText = QStringLiteral("inputPlaceholderText");
}  // namespace keys

// Keys of the dialog's result_data; all but text are present only with their row.
namespace result_keys {
inline const QString text = QStringLiteral("text");
inline const QString currentindex = QStringLiteral("currentindex");
inline const QString currenttext = QStringLiteral("currenttext");
inline const QString inputtitle = QStringLiteral("inputtitle");
inline const QString shuyucontent = QStringLiteral("shuyucontent");
}  // namespace result_keys

// What a dialog shows before any opener has configured one.
inline QVariantMap default_record()
{
    return {{keys::title, QStringLiteral("提示")},
            {keys::placeholderText, QStringLiteral("请输入内容")},
            {keys::content, QVariant()}};
}

inline QString title(RecordRef c) { return text(c, keys::title); }
inline QString placeholderText(RecordRef c) { return text(c, keys::placeholderText); }
inline QString content(RecordRef c) { return text(c, keys::content); }
inline QStringList comboboxlist(RecordRef c) { return text_list(c, keys::comboboxlist); }
inline int selectbox(RecordRef c) { return static_cast<int>(integer(c, keys::selectbox)); }
inline QStringList shuyutitlelist(RecordRef c) { return text_list(c, keys::shuyutitlelist); }
inline int shuyukuselectbox(RecordRef c) { return static_cast<int>(integer(c, keys::shuyukuselectbox)); }
inline bool showinput(RecordRef c) { return flag(c, keys::showinput); }
inline QString inputtext(RecordRef c) { return text(c, keys::inputtext); }
inline QString inputPlaceholderText(RecordRef c) { return text(c, keys::inputPlaceholderText); }

}  // namespace records::inputjson
