/*
 * Builds the proofreading dialog's input from the configuration, runs it, and keeps the confirmed
 * prompt. The dialog is described by a map of keys, and its answer comes back as another map,
 * which the caller can hand on to start a run. A dismissed dialog changes neither the caller's
 * prompt nor the setting.
 */
#include "component/steps/proofreadprompt.h"

#include "config/appglobal.h"
#include "utils/messages/dialogrunner.h"
#include "utils/records/inputjson.h"
#include "utils/settings/regsettings.h"
#include "widgets/inputbox.h"

#include <QStringList>

namespace proofreadprompt {

namespace {

QStringList first_vendor_models()
{
    const QVariantList vendors = appglobal.llmconfig.value(QStringLiteral("models")).toList();
    return vendors.isEmpty() ? QStringList() : vendors.first().toMap().value(QStringLiteral("models")).toStringList();
}

QStringList glossary_titles()
{
    // Titles keep the order of the glossary list, one for each entry, so a position in one is the
    // same position in the other. An entry without a title still takes its place as an empty
    // string.
    QStringList titles;
    for (const QVariant &entry : std::as_const(appglobal.shuyukulist))
        titles << entry.toMap().value(QStringLiteral("title")).toString();
    return titles;
}

}  // namespace

std::optional<QVariantMap> ask(QString &correct_prompt, int llm_model, bool offer_glossary)
{
    namespace keys = records::inputjson::keys;
    QVariantMap config{{keys::title, QStringLiteral("字幕校对提示词")},
                       {keys::placeholderText,
                        QStringLiteral("请输入校对的自定义提示词，如去掉口语词，修正标点等。不能为空，（请勿在提示词中添加格式要求）。")},
                       {keys::content, correct_prompt},
                       {keys::comboboxlist, first_vendor_models()},
                       {keys::selectbox, llm_model}};
    // Both glossary keys are added together or not at all, so a page that offers no glossary
    // passes neither a list nor a selection.
    if (offer_glossary) {
        config.insert(keys::shuyutitlelist, glossary_titles());
        config.insert(keys::shuyukuselectbox, 0);
    }
    InputBox box(config);
    if (!dialogRunner().exec(box))
        return std::nullopt;
    correct_prompt = box.result_data.value(records::inputjson::result_keys::text).toString();
    RegWindowSettings.setValueDecode(QString::fromLatin1(settingkeys::correct_prompt), correct_prompt);
    return box.result_data;
}

}  // namespace proofreadprompt
