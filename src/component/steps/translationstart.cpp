/*
 * Prepares a translation run step by step on one `Run` value. `begin` checks that a run may start
 * and returns it with its engine and row count; `collect_rows` relies on that count to read the
 * grid, and the remaining functions add the full text and the online options. The prompt dialog
 * stands apart and changes only the caller's prompt and the stored setting.
 */
#include "component/steps/translationstart.h"

#include "component/steps/stepbinding.h"
#include "config/language.h"
#include "server/steps/translationprompt.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/inputjson.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "widgets/inputbox.h"

namespace translationstart {

void edit_prompt(QString &prompt, const std::function<QString(const QString &text)> &entered)
{
    namespace c = records::inputjson;
    InputBox box({{c::keys::title, QStringLiteral("修改提示词")},
                  {c::keys::placeholderText, QStringLiteral("请输入翻译时的自定义提示词，不能为空。")},
                  {c::keys::content, prompt}});
    if (!dialogRunner().exec(box))
        return;
    const QString text = entered(box.result_data.value(c::result_keys::text).toString());
    // An empty or unchanged result leaves both the caller's prompt and the stored one as they
    // were.
    if (text.isEmpty() || text == prompt)
        return;
    prompt = text;
    RegWindowSettings.setValueDecode(QString::fromLatin1(settingkeys::trans_prompt), text);
}

std::optional<TranslationStep::Run> begin(TranslationStep &step, const Checks &checks, QString &api_key)
{
    if (checks.grid_rows == 0) {
        Toast(QStringLiteral("当前表格中没有字幕数据"));
        return std::nullopt;
    }
    const auto engine = checks.online ? TranslationStep::Engine::Online : TranslationStep::Engine::Local;
    // Asked before the clearing question below, so a run refused for its key leaves the existing
    // translations in place.
    const std::optional<QString> key = stepbinding::translation_start_key(step, engine);
    if (!key)
        return std::nullopt;
    // For a local run the caller's `api_key` keeps its value.
    if (checks.online)
        api_key = *key;
    if (checks.translated_before && !checks.skip_translated) {
        if (!showMessage(QStringLiteral("重新翻译将清空现有的译文，确定要继续吗？")))
            return std::nullopt;
        checks.clear_translations();
    }
    TranslationStep::Run run;
    run.engine = engine;
    run.grid_rows = checks.grid_rows;
    return run;
}

bool collect_rows(TranslationStep::Run &run, bool skip_translated, const std::function<QString(int row)> &source,
                  const std::function<bool(int row)> &translated)
{
    // Only `grid_texts` is emptied; `rows` is appended to, so the run should come fresh from
    // `begin`.
    run.grid_texts.clear();
    run.grid_texts.reserve(run.grid_rows);
    for (int r = 0; r < run.grid_rows; ++r) {
        const QString text = source(r);
        // Added before the skip, so an index here is a grid row. With three rows and row 1
        // translated, `grid_texts` holds three texts while `rows` holds rows 0 and 2.
        run.grid_texts.append(text);
        if (skip_translated && translated(r))
            continue;
        run.rows.append({r, text});
    }
    if (skip_translated && run.rows.isEmpty()) {
        pageMessage(QStringLiteral("所有内容都已翻译完成，如需重新翻译，请取消 \"跳过已翻译\" 的勾选。"));
        return false;
    }
    return true;
}

void send_full_text(TranslationStep::Run &run, QStringList texts, const QString &language, const QString &glossary)
{
    // `texts` is a copy, so filling the placeholders leaves the caller's list alone.
    for (QString &text : texts)
        text = translationprompt::fill_placeholders(text, language, glossary);
    run.full_text = std::move(texts);
    run.full_text_bound = int(settingInt(settingkeys::trans_fulltext_chars));
}

void set_online(TranslationStep::Run &run, int batch_size, const QString &model, const QString &api_key, bool stream,
                const QString &target)
{
    // Cleared first, so a target that matches no title leaves both the language and its title
    // empty.
    run.target_language.clear();
    run.target_title.clear();
    // Row 0 is the picker's placeholder.
    for (qsizetype i = 1; i < language_data.languagedata.size(); ++i) {
        if (language_data.languagedata.at(i).title == target) {
            run.target_language = language_data.languagedata.at(i).id;
            run.target_title = target;
        }
    }
    run.batch_size = batch_size;
    run.model = model;
    run.api_key = api_key;
    run.stream = stream;
}

}  // namespace translationstart
