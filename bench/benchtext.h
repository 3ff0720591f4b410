#pragma once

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

}  // namespace benchtext
