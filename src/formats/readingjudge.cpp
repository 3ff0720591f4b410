#include "formats/readingjudge.h"

#include <unicode/ucnv.h>
#include <unicode/utrans.h>

#include <QSet>
#include <QString>

namespace readingjudge {

namespace {

// The characters most of Chinese, Japanese and Korean dialogue is written with. A wrong set's
// reading of such bytes gives characters of the script too, but seldom these.
const char16_t frequent_hans[] =
    u"的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可她里后小么心多天而"
    u"能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同三已老从动两长知民样现分将外但身些与高意"
    u"进把法此实回二理美点月明其种声全工己话儿者向情部正名定女问力机给等几很业最间新什打便位因重被走电四第门相次东政海口"
    u"使教西再平真听世气信北少关并内加化由却代军产入先山五太水万市眼体别处总才场师书比住员九笑性通目华报立马命张活难神数"
    u"件安表原车白应路期叫死常提感金何更反合放做系计或司利受光王果亲界及今京务制解各任至清物台象记边共风战干接它许八特觉"
    u"望直服毛林题建南度统色字请交爱让认算论百吃义科怎元社术结六功指思非流每青管夫连远资队跟带花快条院变联言权往展该领传"
    u"近留红治决周保达办运武半候七必城父强步完革深区即求品士转量空甚众技轻程告江语英基派满式李息写呢识极令黄德收脸钱党倒"
    u"未持取设始版双历越史商千片容研像找友孩站广改议形委早房音火际则首单据导影失拿网香似斯专石若兵弟谁校读志飞观争究包组"
    u"造落视济喜离虽坐集编宝谈府拉黑且随格尽讲布杀微怕母调局根曾准团段终乐切级克精哪官示冷试球纪阿谢妈爸哥姐吧吗啊呀哦"
    u"嗯喂嘿哈慢帮忙诉错等坏累饿睡钟晚午夜宇宙守护神保远离邪恶抓住弹拦疾速跳飞跃楼";
const char16_t frequent_japanese_kanji[] =
    u"日人一大年中出本時行見月分後前生事間上東下学国何自手会今話私言気思入明部彼子高長方女合同家知者地立来発田小心山開実"
    u"外表問物目当君僕俺様先生死殺助待急早帰食飲買売書読聞走止使作変所場名思金電車道店屋友達父母兄弟姉妹夫妻愛好嫌悪良"
    u"強弱新古多少全部内外右左北南西東白黒赤青色音楽声気持顔体心頭目口耳足指";
const char16_t frequent_hangul[] =
    u"이다는의에가을고하지서기도한리로사대자어나아요게수일시정인있해보것니내그우전주만거들면안제구상여라스국부소장세동경"
    u"생원성무데던했었를은까네야죠뭐왜너저좋알말싶않없같되할합습지금래진짜여기람간때뭘잘못더또아응누위중오모두미바받날집"
    u"친엄마빠형언왔갔봐줘와과랑님씨요어떻게세요네감사해합니다미안괜찮";

QSet<char16_t> set_of(std::u16string_view chars)
{
    QSet<char16_t> out;
    for (const char16_t c : chars)
        out.insert(c);
    return out;
}

// The traditional forms of the frequent simplified characters, by ICU's own transform; the
// characters both scripts share stay.
QSet<char16_t> traditional_of(std::u16string_view simplified)
{
    QSet<char16_t> out = set_of(simplified);
    UErrorCode status = U_ZERO_ERROR;
    const std::u16string_view id = u"Hans-Hant";
    UTransliterator *t = utrans_openU(reinterpret_cast<const UChar *>(id.data()), int32_t(id.size()), UTRANS_FORWARD,
                                      nullptr, 0, nullptr, &status);
    if (U_FAILURE(status))
        return out;
    std::u16string text(simplified);
    text.resize(text.size() * 2);
    int32_t length = int32_t(simplified.size()), limit = length;
    utrans_transUChars(t, reinterpret_cast<UChar *>(text.data()), &length, int32_t(text.size()), 0, &limit, &status);
    utrans_close(t);
    if (U_SUCCESS(status))
        for (int32_t i = 0; i < length; ++i)
            out.insert(text[size_t(i)]);
    return out;
}

// The characters a set decodes from a range of its two-byte codes: the first level of a national
// standard, which holds the characters of everyday text.
QSet<char16_t> decoded_range(const char *set, int lead_from, int lead_to, int trail_from, int trail_to)
{
    QSet<char16_t> out;
    UErrorCode status = U_ZERO_ERROR;
    UConverter *conv = ucnv_open(set, &status);
    if (U_FAILURE(status))
        return out;
    for (int lead = lead_from; lead <= lead_to; ++lead)
        for (int trail = trail_from; trail <= trail_to; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            UChar unit[4];
            status = U_ZERO_ERROR;
            const int32_t n = ucnv_toUChars(conv, unit, 4, pair, 2, &status);
            if (U_SUCCESS(status) && n == 1)
                out.insert(unit[0]);
        }
    ucnv_close(conv);
    return out;
}

// Three quarters: GB2312's, Big5's and JIS X 0208's first levels of Han characters, KS X 1001's Hangul.
const QSet<char16_t> &first_level_of(Script script)
{
    static const QSet<char16_t> gb = decoded_range("GBK", 0xB0, 0xD7, 0xA1, 0xFE);
    static const QSet<char16_t> big5 = decoded_range("Big5", 0xA4, 0xC6, 0x40, 0xFE);
    static const QSet<char16_t> jis = decoded_range("EUC-JP", 0xB0, 0xCF, 0xA1, 0xFE);
    static const QSet<char16_t> hangul = decoded_range("windows-949", 0xB0, 0xC8, 0xA1, 0xFE);
    static const QSet<char16_t> none;
    switch (script) {
    case Script::SimplifiedChinese: return gb;
    case Script::TraditionalChinese: return big5;
    case Script::Japanese: return jis;
    case Script::Korean: return hangul;
    default: return none;
    }
}

const QSet<char16_t> &frequent_of(Script script)
{
    // Either script's frequent characters: a Chinese set writes both.
    static const QSet<char16_t> chinese = traditional_of(frequent_hans);
    static const QSet<char16_t> japanese = set_of(frequent_japanese_kanji);
    static const QSet<char16_t> korean = set_of(frequent_hangul);
    static const QSet<char16_t> none;
    switch (script) {
    case Script::SimplifiedChinese:
    case Script::TraditionalChinese: return chinese;
    case Script::Japanese: return japanese;
    case Script::Korean: return korean;
    default: return none;
    }
}

bool is_cjk(Script s)
{
    return s == Script::SimplifiedChinese || s == Script::TraditionalChinese || s == Script::Japanese || s == Script::Korean;
}

// The punctuation of East Asian text: the CJK symbols block and the full-width forms.
bool is_cjk_punctuation(char16_t c) { return (c >= 0x3000 && c <= 0x301F) || (c >= 0xFF01 && c <= 0xFF5E) || c == 0x30FB; }

// Punctuation every script's text holds: dashes, quotes, the ellipsis, guillemets, the no-break
// space, the degree and the euro sign.
bool is_common_punctuation(char16_t c)
{
    return (c >= 0x2010 && c <= 0x2027) || c == 0x00AB || c == 0x00BB || c == 0x00A0 || c == 0x00BF || c == 0x00A1
        || c == 0x00B0 || c == 0x20AC || c == 0x00B7;
}

// The languages a Latin letter beyond ASCII is written in: a word whose letters share none is a
// wrong set's reading ("Ïðèâåò" is Russian read as Windows-1252).
enum Language : quint32 {
    FR = 1u << 0, DE = 1u << 1, ES = 1u << 2, PT = 1u << 3, IT = 1u << 4, CA = 1u << 5, NL = 1u << 6,
    NORDIC = 1u << 7, PL = 1u << 8, CS = 1u << 9, HU = 1u << 10, RO = 1u << 11, HR = 1u << 12, TR = 1u << 13,
    BALTIC = 1u << 14, VI = 1u << 15, IS = 1u << 16, ANY = 0xFFFFFFFFu,
};

quint32 languages_of(char16_t lower)
{
    switch (lower) {
    case u'à': return FR | IT | PT | CA | VI;
    case u'á': return ES | PT | CS | HU | IS | VI | IT | CA;
    case u'â': return FR | PT | RO | TR | VI;
    case u'ã': return PT | VI;
    case u'ä': return DE | NORDIC | CS | BALTIC;
    case u'å': return NORDIC;
    case u'æ': return NORDIC | IS | FR;
    case u'ç': return FR | PT | CA | TR;
    case u'è': return FR | IT | CA | VI;
    case u'é': return FR | ES | PT | IT | CA | CS | HU | IS | VI | NL | NORDIC;
    case u'ê': return FR | PT | VI;
    case u'ë': return FR | NL | CA;
    case u'ì': return IT | VI;
    case u'í': return ES | PT | CA | CS | HU | IS | VI | IT;
    case u'î': return FR | RO;
    case u'ï': return FR | NL | CA;
    case u'ð': return IS;
    case u'ñ': return ES;
    case u'ò': return IT | CA | VI;
    case u'ó': return ES | PT | CA | PL | CS | HU | IS | VI | IT;
    case u'ô': return FR | PT | CS | VI;
    case u'õ': return PT | BALTIC | VI;
    case u'ö': return DE | NORDIC | HU | TR | BALTIC | IS;
    case u'ø': return NORDIC;
    case u'ù': return FR | IT | VI;
    case u'ú': return ES | PT | CS | HU | IS | VI | IT | CA;
    case u'û': return FR | TR;
    case u'ü': return DE | ES | HU | TR | BALTIC | FR | CA;
    case u'ý': return CS | IS | VI;
    case u'þ': return IS;
    case u'ÿ': return FR;
    case u'ß': return DE;
    case u'œ': return FR;
    case u'ā': case u'ē': case u'ī': case u'ū': case u'ģ': case u'ķ': case u'ļ': case u'ņ': case u'ė': case u'į':
    case u'ų':
        return BALTIC;
    case u'ą': case u'ę': return PL | BALTIC;
    case u'ć': return PL | HR;
    case u'ń': case u'ś': case u'ź': case u'ż': case u'ł': return PL;
    case u'č': case u'š': case u'ž': return CS | HR | BALTIC;
    case u'ď': case u'ť': case u'ň': case u'ě': case u'ř': case u'ů': case u'ĺ': case u'ľ': case u'ŕ': return CS;
    case u'ő': case u'ű': return HU;
    case u'ă': return RO | VI;
    case u'ș': case u'ț': case u'ţ': return RO;
    case u'ş': return RO | TR;
    case u'ğ': case u'ı': return TR;
    case u'đ': return HR | VI;
    case u'ơ': case u'ư': return VI;
    default:
        return lower >= 0x1EA0 && lower <= 0x1EF9 ? quint32(VI) : quint32(ANY);
    }
}

// Latin letters only a few words of a few languages hold, and what a wrong set makes of bytes
// that stand for frequent letters in another.
bool is_rare_latin(char16_t lower)
{
    switch (lower) {
    case u'ŕ': case u'ĺ': case u'ð': case u'þ': case u'ÿ': case u'ŀ': case u'ĸ': case u'ŉ': case u'ŧ': case u'ŋ':
    case u'ħ': case u'ĥ': case u'ĵ': case u'ŝ': case u'ĉ': case u'ĝ': case u'ŭ':
        return true;
    default:
        return false;
    }
}

// The script group of a letter, East Asian scripts as one: they mix within a line.
QChar::Script group_of(QChar c)
{
    const QChar::Script s = c.script();
    switch (s) {
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return QChar::Script_Han;
    default:
        return s;
    }
}

bool script_matches(QChar c, Script script)
{
    const char16_t u = c.unicode();
    switch (script) {
    case Script::Latin:
        return c.script() == QChar::Script_Latin && !is_rare_latin(c.toLower().unicode());
    case Script::Cyrillic: {
        const char16_t l = c.toLower().unicode();
        return (l >= 0x0430 && l <= 0x044F) || l == 0x0451 || l == 0x0456 || l == 0x0457 || l == 0x0454 || l == 0x0491;
    }
    case Script::Greek: {
        const char16_t l = c.toLower().unicode();
        // ξ, ψ, ζ and the letters with both marks are seldom written; a wrong set gives them often.
        return l >= 0x03AC && l <= 0x03CE && l != 0x03BE && l != 0x03C8 && l != 0x03B6 && l != 0x03B0 && l != 0x03CA
            && l != 0x03CB;
    }
    case Script::Hebrew:
        return u >= 0x05D0 && u <= 0x05EA;
    case Script::Arabic:
        // Urdu's own letters are seldom in a Windows-1256 file, which is Arabic or Persian.
        return c.script() == QChar::Script_Arabic && c.isLetter() && u != 0x0679 && u != 0x0688 && u != 0x0691
            && u != 0x06BA && u != 0x06C1 && u != 0x06BE && u != 0x06D2;
    case Script::Thai:
        // Two consonants are obsolete; the baht sign, the repetition and abbreviation signs of
        // old texts and Thai digits are seldom written in subtitles.
        return u >= 0x0E01 && u <= 0x0E4D && u != 0x0E03 && u != 0x0E05 && u != 0x0E3F && u != 0x0E45 && u != 0x0E2F;
    case Script::SimplifiedChinese:
    case Script::TraditionalChinese:
    case Script::Korean:
        return frequent_of(script).contains(u);
    case Script::Japanese:
        return (u >= 0x3041 && u <= 0x3096) || (u >= 0x30A1 && u <= 0x30FC) || frequent_of(script).contains(u);
    }
    return false;
}

bool is_ascii_letter(char16_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

bool is_letter_like(QChar c) { return is_ascii_letter(c.unicode()) || (c.unicode() >= 0x80 && (c.isLetter() || c.isMark())); }

// Punctuation that stands inside words of real text: apostrophes, hyphens, dashes, the middle dot,
// Hebrew's geresh and gershayim.
bool inside_word_punctuation(char16_t c)
{
    switch (c) {
    case 0x2019: case 0x2018: case 0x02BC: case 0x00B7: case 0x2010: case 0x2011: case 0x2013: case 0x2014:
    case 0x2026: case 0x05F3: case 0x05F4: case 0x00AD:
        return true;
    default:
        return false;
    }
}

// A sign no word holds: currency, mathematical and other symbols, superscripts and fractions.
bool is_sign(QChar c)
{
    switch (c.category()) {
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

bool latin_beside_han(QChar::Script a, QChar::Script b)
{
    return (a == QChar::Script_Latin && b == QChar::Script_Han) || (a == QChar::Script_Han && b == QChar::Script_Latin);
}

}  // namespace

double Judgement::score() const
{
    if (characters == 0)
        return 0;
    return (common - 3.0 * double(odd)) / double(characters);
}

bool is_thai_consonant(char16_t u) { return u >= 0x0E01 && u <= 0x0E2E; }
bool is_thai_vowel_mark(char16_t u) { return u == 0x0E31 || (u >= 0x0E34 && u <= 0x0E3A); }

Judgement judged(QStringView text, Script script)
{
    Judgement j;
    QChar::Script word_script = QChar::Script_Unknown;
    bool word_mixed = false;
    // A line is in one script and, where Latin, in one language.
    QChar::Script line_script = QChar::Script_Unknown;
    bool line_mixed = false;
    quint32 line_languages = ANY;
    // Letters of Cyrillic or Greek and of them capitals: a sentence of either begins with one.
    qsizetype cased = 0, capitals = 0;
    QChar previous;
    for (qsizetype i = 0; i < text.size(); previous = text[i], ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == '\n') {
            line_script = QChar::Script_Unknown;
            line_mixed = false;
            line_languages = ANY;
        }
        if (u >= 0x0300 && c.isMark()) {
            // A mark stands on a letter, or on the mark before it; a Thai vowel above or below
            // stands on its consonant.
            // A mark of a script stands on a letter of that script.
            const QChar::Script mark_script = c.script();
            const bool foreign = mark_script != QChar::Script_Inherited && mark_script != QChar::Script_Common
                && previous.isLetter() && previous.script() != mark_script;
            if ((!previous.isLetter() && !previous.isMark()) || foreign
                || (is_thai_vowel_mark(u) && !is_thai_consonant(previous.unicode())))
                ++j.odd;
            continue;
        }
        // A Thai vowel written before its consonant stands before one.
        if (u >= 0x0E40 && u <= 0x0E44 && !(i + 1 < text.size() && is_thai_consonant(text[i + 1].unicode())))
            ++j.odd;
        if (u < 0x80 && !is_ascii_letter(u)) {
            word_script = QChar::Script_Unknown;
            continue;
        }
        if (u >= 0x80) {
            ++j.characters;
            if (script_matches(c, script) || (is_cjk(script) && is_cjk_punctuation(u)) || is_common_punctuation(u))
                j.common += 1;
            else if (first_level_of(script).contains(u))
                j.common += 0.75;
        }
        if ((u >= 0x80 && u < 0xA0) || (u >= 0xE000 && u <= 0xF8FF) || u == 0xFFFD) {
            ++j.odd;
            word_script = QChar::Script_Unknown;
            continue;
        }
        if (is_ascii_letter(u) || (u >= 0x80 && c.isLetter())) {
            const QChar::Script s = u < 0x80 ? QChar::Script_Latin : group_of(c);
            if (s == QChar::Script_Common || s == QChar::Script_Inherited)
                continue;
            if (s == QChar::Script_Cyrillic || s == QChar::Script_Greek) {
                ++cased;
                capitals += c.isUpper();
            }
            if (word_script == QChar::Script_Unknown) {
                word_script = s;
                word_mixed = false;
            } else if (s != word_script && !word_mixed && !latin_beside_han(s, word_script)) {
                ++j.odd;
                word_mixed = true;
            }
            if (u >= 0x80) {
                if (line_script == QChar::Script_Unknown)
                    line_script = s;
                else if (s != line_script && !line_mixed) {
                    ++j.odd;
                    line_mixed = true;
                }
                if (s == QChar::Script_Latin && line_languages != 0) {
                    line_languages &= languages_of(c.toLower().unicode());
                    j.odd += line_languages == 0;
                }
            }
            // A capital after a small letter inside a word, where a letter beyond ASCII is one of
            // them: what a set of the other case order gives ("пРИВЕТ").
            if (i > 0 && c.isUpper() && previous.isLower() && (u >= 0x80 || previous.unicode() >= 0x80))
                ++j.odd;
            // Greek's final sigma ends a word.
            if (previous.unicode() == 0x03C2)
                ++j.odd;
            continue;
        }
        word_script = QChar::Script_Unknown;
        // The zero-width joiner and non-joiner stand between two letters of a word.
        if (u == 0x200C || u == 0x200D) {
            if (i == 0 || !previous.isLetter() || i + 1 == text.size() || !text[i + 1].isLetter())
                ++j.odd;
            continue;
        }
        if (c.isSpace() || inside_word_punctuation(u))
            continue;
        // Signs no subtitle holds, which a wrong set gives for letters: box drawing and blocks,
        // mathematical operators, and Latin-1's currency, broken bar, diaeresis, not, macron,
        // acute and cedilla signs.
        if ((u >= 0x2500 && u <= 0x259F) || (u >= 0x2200 && u <= 0x22FF) || u == 0x00A4 || u == 0x00A6 || u == 0x00A8
            || u == 0x00AC || u == 0x00AF || u == 0x00B4 || u == 0x00B8) {
            ++j.odd;
            continue;
        }
        // A sign between two letters ("lu»ou", "Ä¤"), or a symbol before a small letter ("£ukasz").
        const bool before_letter = i + 1 < text.size() && is_letter_like(text[i + 1]);
        if (u >= 0xA0 && u < 0x3000 && before_letter && i > 0 && is_letter_like(previous))
            ++j.odd;
        else if (is_sign(c) && before_letter && text[i + 1].isLower())
            ++j.odd;
    }
    // Cyrillic or Greek text of some length without a capital, or of capitals alone, is a
    // caseless script's bytes read as one of them (Hebrew read as Windows-1251 or KOI8-R): half
    // its characters count against it.
    if (cased >= 30 && (capitals * 100 < cased || (cased - capitals) * 100 < cased))
        j.odd += j.characters / 6;
    return j;
}

}  // namespace readingjudge
