#include "config/language.h"

namespace {

const QList<LanguageEntry> &rows()
{
    static const QList<LanguageEntry> table = {
        {QStringLiteral("选择语种"), QStringLiteral("auto"), QString()},
        {QStringLiteral("中文(简体)"), QStringLiteral("zh-cn"), QStringLiteral("Chinese")},
        {QStringLiteral("英语"), QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("中文(繁体)"), QStringLiteral("zh-tw"), QStringLiteral("Chinese")},
        {QStringLiteral("日语"), QStringLiteral("ja"), QStringLiteral("Japanese")},
        {QStringLiteral("韩语"), QStringLiteral("ko"), QStringLiteral("Korean")},
        {QStringLiteral("越南语"), QStringLiteral("vi"), QStringLiteral("Vietnamese")},
        {QStringLiteral("泰语"), QStringLiteral("th"), QStringLiteral("Thai")},
        {QStringLiteral("印地语"), QStringLiteral("hi"), QStringLiteral("Hindi")},
        {QStringLiteral("阿拉伯语"), QStringLiteral("ar"), QStringLiteral("Arabic")},
        {QStringLiteral("粤语"), QStringLiteral("Cantonese"), QStringLiteral("Cantonese")},
        {QStringLiteral("法语"), QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("葡萄牙语"), QStringLiteral("pt"), QStringLiteral("Portuguese")},
        {QStringLiteral("俄语"), QStringLiteral("ru"), QStringLiteral("Russian")},
        {QStringLiteral("乌尔都语"), QStringLiteral("ur"), QStringLiteral("Auto")},
        {QStringLiteral("西班牙语"), QStringLiteral("es"), QStringLiteral("Spanish")},
        {QStringLiteral("印度尼西亚语"), QStringLiteral("id"), QStringLiteral("Indonesian")},
        {QStringLiteral("德语"), QStringLiteral("de"), QStringLiteral("German")},
        {QStringLiteral("马拉地语"), QStringLiteral("mr"), QStringLiteral("Auto")},
        {QStringLiteral("泰米尔语"), QStringLiteral("ta"), QStringLiteral("Auto")},
        {QStringLiteral("土耳其语"), QStringLiteral("tr"), QStringLiteral("Turkish")},
        {QStringLiteral("波斯语"), QStringLiteral("fa"), QStringLiteral("Persian")},
        {QStringLiteral("意大利语"), QStringLiteral("it"), QStringLiteral("Italian")},
        {QStringLiteral("波兰语"), QStringLiteral("pl"), QStringLiteral("Polish")},
        {QStringLiteral("乌克兰语"), QStringLiteral("uk"), QStringLiteral("Auto")},
        {QStringLiteral("塔加洛语"), QStringLiteral("tl"), QStringLiteral("Filipino")},
        {QStringLiteral("马来语"), QStringLiteral("ms"), QStringLiteral("Malay")},
        {QStringLiteral("斯瓦希里语"), QStringLiteral("sw"), QStringLiteral("Auto")},
        {QStringLiteral("荷兰语"), QStringLiteral("nl"), QStringLiteral("Dutch")},
        {QStringLiteral("罗马尼亚语"), QStringLiteral("ro"), QStringLiteral("Romanian")},
        {QStringLiteral("希伯来语"), QStringLiteral("he"), QStringLiteral("Auto")},
        {QStringLiteral("匈牙利语"), QStringLiteral("hu"), QStringLiteral("Hungarian")},
        {QStringLiteral("希腊语"), QStringLiteral("el"), QStringLiteral("Greek")},
        {QStringLiteral("捷克语"), QStringLiteral("cs"), QStringLiteral("Czech")},
        {QStringLiteral("瑞典语"), QStringLiteral("sv"), QStringLiteral("Swedish")},
        {QStringLiteral("保加利亚语"), QStringLiteral("bg"), QStringLiteral("Auto")},
        {QStringLiteral("塞尔维亚语"), QStringLiteral("sr"), QStringLiteral("Auto")},
        {QStringLiteral("丹麦语"), QStringLiteral("da"), QStringLiteral("Danish")},
        {QStringLiteral("芬兰语"), QStringLiteral("fi"), QStringLiteral("Finnish")},
        {QStringLiteral("斯洛伐克语"), QStringLiteral("sk"), QStringLiteral("Auto")},
        {QStringLiteral("挪威语"), QStringLiteral("no"), QStringLiteral("Auto")},
        {QStringLiteral("克罗地亚语"), QStringLiteral("hr"), QStringLiteral("Auto")},
        {QStringLiteral("加泰罗尼亚语"), QStringLiteral("ca"), QStringLiteral("Auto")},
        {QStringLiteral("立陶宛语"), QStringLiteral("lt"), QStringLiteral("Auto")},
        {QStringLiteral("斯洛文尼亚语"), QStringLiteral("sl"), QStringLiteral("Auto")},
        {QStringLiteral("拉脱维亚语"), QStringLiteral("lv"), QStringLiteral("Auto")},
        {QStringLiteral("爱沙尼亚语"), QStringLiteral("et"), QStringLiteral("Auto")},
        {QStringLiteral("蒙古语"), QStringLiteral("mn"), QStringLiteral("Auto")},
        {QStringLiteral("阿非利堪斯语"), QStringLiteral("af"), QStringLiteral("Auto")},
        {QStringLiteral("加利西亚语"), QStringLiteral("gl"), QStringLiteral("Auto")},
        {QStringLiteral("威尔士语"), QStringLiteral("cy"), QStringLiteral("Auto")},
    };
    return table;
}

}  // namespace

LanguageData::LanguageData()
    : languagedata(rows())
{
    for (int i = 0; i < languagedata.size(); ++i) {
        const LanguageEntry &entry = languagedata.at(i);
        langTitleList.append(entry.title);
        langIdList.insert(entry.id, LanguageIndex{i, entry.name, entry.title});
    }
}

const LanguageData &languageData()
{
    static const LanguageData data;
    return data;
}
