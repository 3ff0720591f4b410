#include "views/home/llmconfig.h"

#include "widgets/homelinks.h"

#include <QStringList>
#include <QVariantList>

namespace {

QVariantMap vendor(const QString &name, const QString &desc, const QStringList &models)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("desc"), desc},
            {QStringLiteral("url"), homelinks::deepseekConsoleUrl()},
            {QStringLiteral("models"), models}};
}

}  // namespace

QVariantMap builtin_llmconfig(bool developerBuild)
{
    QVariantList models = {vendor(QStringLiteral("DeepSeek"), QStringLiteral("高性价比国产开源/API模型，深度思考与推理能力极强"),
                                  {QStringLiteral("deepseek-chat"), QStringLiteral("deepseek-reasoner")})};
    if (developerBuild)
        models.append(vendor(QStringLiteral("本地离线模型"), QStringLiteral("本地开源模型"), {QStringLiteral("翻译模型")}));
    return {{QStringLiteral("models"), models},
            {QStringLiteral("trans_prompt"),
             QStringLiteral("你是一个专业的字幕翻译专家。请将输入的字幕内容翻译成[目标语言]，保持语句通顺，符合口语表达，不要包含任何解释，直接返回翻译结果。")},
            {QStringLiteral("correct_prompt"),
             QStringLiteral("你是一个专业的语言纠错专家。请结合上下文语境，理解全文，修正同音/近音产生的错别字，专有名词：修正常见的品牌、人名、地名、技术术语或缩写。不要包含任何解释。")}};
}
