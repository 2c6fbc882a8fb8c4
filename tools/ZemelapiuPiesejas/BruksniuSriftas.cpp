#include "BruksniuSriftas.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointF>

namespace {

// The glyphs live on a grid 4 units wide and 6 units high (y grows downwards,
// the baseline is at 6). Each glyph is a list of polylines separated by '|';
// a polyline is a list of "x,y" points separated by spaces.
struct TRaidesAprasas {
    char16_t simbolis;
    const char* bruksniai;
};

constexpr TRaidesAprasas kRaides[] = {
    {u'A', "0,6 0,2 2,0 4,2 4,6|0,3.6 4,3.6"},
    {u'B', "0,3 3,3 4,2 4,1 3,0 0,0 0,6 3,6 4,5 4,4 3,3"},
    {u'C', "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5"},
    {u'D', "0,0 2.5,0 4,1.5 4,4.5 2.5,6 0,6 0,0"},
    {u'E', "4,0 0,0 0,6 4,6|0,3 3,3"},
    {u'F', "4,0 0,0 0,6|0,3 3,3"},
    {u'G', "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3.4 2.4,3.4"},
    {u'H', "0,0 0,6|4,0 4,6|0,3 4,3"},
    {u'I', "1,0 3,0|2,0 2,6|1,6 3,6"},
    {u'J', "4,0 4,5 3,6 1,6 0,5"},
    {u'K', "0,0 0,6|4,0 0,4|1.3,2.7 4,6"},
    {u'L', "0,0 0,6 4,6"},
    {u'M', "0,6 0,0 2,3 4,0 4,6"},
    {u'N', "0,6 0,0 4,6 4,0"},
    {u'O', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"},
    {u'P', "0,6 0,0 3,0 4,1 4,2.5 3,3.5 0,3.5"},
    {u'Q', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|2.4,4.4 4,6.2"},
    {u'R', "0,6 0,0 3,0 4,1 4,2.5 3,3.5 0,3.5|2,3.5 4,6"},
    {u'S', "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5"},
    {u'T', "0,0 4,0|2,0 2,6"},
    {u'U', "0,0 0,5 1,6 3,6 4,5 4,0"},
    {u'V', "0,0 2,6 4,0"},
    {u'W', "0,0 1,6 2,2.4 3,6 4,0"},
    {u'X', "0,0 4,6|4,0 0,6"},
    {u'Y', "0,0 2,3 4,0|2,3 2,6"},
    {u'Z', "0,0 4,0 0,6 4,6"},
    {u'0', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|1.2,4.4 2.8,1.6"},
    {u'1', "0.8,1.2 2,0 2,6|0.8,6 3.2,6"},
    {u'2', "0,1 1,0 3,0 4,1 4,2.2 0,6 4,6"},
    {u'3', "0,1 1,0 3,0 4,1 4,2 3,3 4,4 4,5 3,6 1,6 0,5|1.4,3 3,3"},
    {u'4', "3,6 3,0 0,4 4,4"},
    {u'5', "4,0 0,0 0,3 3,3 4,4 4,5 3,6 1,6 0,5"},
    {u'6', "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,4 3,3 0,3"},
    {u'7', "0,0 4,0 1.4,6"},
    {u'8', "1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3 1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3"},
    {u'9', "0,5 1,6 3,6 4,5 4,1 3,0 1,0 0,1 0,2 1,3 4,3"},
    {u'_', "0,6.9 4,6.9"},
    {u'-', "0.6,3.2 3.4,3.2"},
    {u'.', "1.6,5.4 2.4,5.4 2.4,6 1.6,6 1.6,5.4"},
    {u'?', "0,1 1,0 3,0 4,1 4,2 2,3.4 2,4.2|2,5.4 2,6"},
};

constexpr qreal kRaidesPlotis = 4.0;
constexpr qreal kTarpas = 1.5;
constexpr qreal kAukstis = 6.0;

QList<QPolygonF> IsskaidytiRaide(const char* aprasas) {
    QList<QPolygonF> linijos;
    const QList<QByteArray> dalys = QByteArray(aprasas).split('|');
    for (const QByteArray& dalis : dalys) {
        QPolygonF linija;
        const QList<QByteArray> taskai = dalis.split(' ');
        for (const QByteArray& taskas : taskai) {
            const int kablelis = taskas.indexOf(',');
            linija << QPointF(taskas.left(kablelis).toDouble(), taskas.mid(kablelis + 1).toDouble());
        }
        linijos << linija;
    }
    return linijos;
}

const QHash<char16_t, QList<QPolygonF>>& Raides() {
    static const QHash<char16_t, QList<QPolygonF>> raides = [] {
        QHash<char16_t, QList<QPolygonF>> rinkinys;
        for (const TRaidesAprasas& raide : kRaides)
            rinkinys.insert(raide.simbolis, IsskaidytiRaide(raide.bruksniai));
        return rinkinys;
    }();
    return raides;
}

} // namespace

namespace BruksniuSriftas {

QPainterPath Kelias(const QString& tekstas, qreal aukstis) {
    const qreal mastas = aukstis / kAukstis;
    const auto& raides = Raides();
    QPainterPath kelias;
    qreal x = 0;
    for (const QChar c : tekstas) {
        if (!c.isSpace()) {
            auto it = raides.constFind(c.toUpper().unicode());
            if (it == raides.constEnd())
                it = raides.constFind(u'?');
            for (const QPolygonF& linija : *it) {
                kelias.moveTo(x + linija.first().x() * mastas, linija.first().y() * mastas);
                for (qsizetype i = 1; i < linija.size(); ++i)
                    kelias.lineTo(x + linija[i].x() * mastas, linija[i].y() * mastas);
            }
        }
        x += (kRaidesPlotis + kTarpas) * mastas;
    }
    return kelias;
}

qreal Plotis(const QString& tekstas, qreal aukstis) {
    if (tekstas.isEmpty())
        return 0;
    const qreal mastas = aukstis / kAukstis;
    return (tekstas.size() * (kRaidesPlotis + kTarpas) - kTarpas) * mastas;
}

} // namespace BruksniuSriftas
