#pragma once

#include <QByteArray>
#include <QString>

#include <random>

namespace benchtext {

// A subtitle line of 8 to 37 common Chinese characters.
inline QString sentence(std::mt19937 &rng)
{
    static const QString pool = QString::fromUtf8("的一是了我不人在他有这个上们来到时大地为子中你说生国年着就那和要她出也得里后自以会家");
    QString s;
    const int n = 8 + int(rng() % 30);
    for (int i = 0; i < n; ++i)
        s += pool[qsizetype(rng() % pool.size())];
    return s;
}

// A bilingual SRT of `rows` cues with CR LF line ends: the translation above the source.
inline QByteArray bilingualSrt(int rows)
{
    QByteArray out;
    for (int i = 0; i < rows; ++i) {
        const QString at = QStringLiteral("%1:%2:%3").arg(i / 3600, 2, 10, QLatin1Char('0'))
                               .arg(i / 60 % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        out += QByteArray::number(i + 1) + "\r\n" + at.toUtf8() + ",000 --> " + at.toUtf8() + ",900\r\n";
        out += QStringLiteral("这是第%1行字幕的中文译文，内容稍长一些\r\n").arg(i).toUtf8();
        out += QStringLiteral("This is the English source line number %1 of the film\r\n\r\n").arg(i).toUtf8();
    }
    return out;
}

// An SRT of `rows` short bilingual cues, about 64 bytes each: 313,000 of them come near the
// reader's 20 MiB bound, as a real file of that many cues does.
inline QByteArray compactSrt(int rows)
{
    QByteArray out;
    out.reserve(qsizetype(rows) * 64);
    for (int i = 0; i < rows; ++i) {
        const int s = i % 360000;
        const QByteArray at = QStringLiteral("%1:%2:%3").arg(s / 3600, 2, 10, QLatin1Char('0'))
                                  .arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0')).toUtf8();
        out += QByteArray::number(i + 1) + '\n' + at + ",000 --> " + at + ",900\n";
        out += QStringLiteral("第%1句\nLine %1\n\n").arg(i).toUtf8();
    }
    return out;
}

}  // namespace benchtext
