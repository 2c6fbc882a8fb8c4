// Server lists without a Steam key: the engine's static list and sources file
// read as a third party's text, master pages with and without their key, the
// Steam client's own lists, and the sources asked for real: the test server's
// list over HTTP and its masters over UDP, hostile ones among them.
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "Bendruomene.h"
#include "InternetoSarasas.h"
#include "Masteris.h"
#include "Saltiniai.h"

using namespace Qt::StringLiterals;

namespace {

QStringList Tekstai(const QList<TServerioAdresas>& adresai) {
    QStringList r;
    for (const TServerioAdresas& a : adresai)
        r.append(a.Tekstas());
    return r;
}

QByteArray Irasas(quint32 ip, quint16 portas) {
    QByteArray d(6, '\0');
    qToBigEndian(ip, d.data());
    qToBigEndian(portas, d.data() + 4);
    return d;
}

QList<TSarasoIrasas> Irasai(int kiek) {
    QList<TSarasoIrasas> r;
    for (int i = 0; i < kiek; ++i)
        r.append({u"127.0.0.1:%1"_s.arg(30000 + i), quint16(30000 + i), IvairusTurinys(i)});
    return r;
}

// Asks `saltiniai` for Counter-Strike and waits for the answer.
TBendruomenesRezultatas Prasyti(TBendruomenesSarasas& sarasas, const QList<TSaltinis>& saltiniai) {
    QSignalSpy baigta(&sarasas, &TBendruomenesSarasas::Baigta);
    sarasas.Prasyti(saltiniai, TSarasoFiltras{});
    if (!baigta.wait(15000))
        return {};
    return baigta.first().first().value<TBendruomenesRezultatas>();
}

} // namespace

class TstSaltiniai : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statinisSarasas_data();
    void statinisSarasas();
    void saltiniuFailas();
    void puslapis_data();
    void puslapis();
    void steamSarasai();
    void masteris_data();
    void masteris();
    void http();
};

void TstSaltiniai::statinisSarasas_data() {
    QTest::addColumn<QByteArray>("tekstas");
    QTest::addColumn<QStringList>("adresai");
    QTest::addColumn<int>("atmesta");
    QTest::newRow("empty") << QByteArray() << QStringList() << 0;
    QTest::newRow("comments, quotes, default port")
        << QByteArray("# list\n// generated\nip 10.0.0.1:27016 # a Xash3D server\ngs \"10.0.0.2\"\n"
                      "gs  srv.Example.org:27017\r\n")
        << QStringList{u"10.0.0.1:27016"_s, u"10.0.0.2:27015"_s, u"srv.example.org:27017"_s} << 0;
    QTest::newRow("unknown words skipped with their operand")
        << QByteArray("version 3 ip 10.0.0.1 motd \"gs 10.9.9.9\" gs 10.0.0.2 ip 10.0.0.1")
        << QStringList{u"10.0.0.1:27015"_s, u"10.0.0.2:27015"_s} << 0;
    QTest::newRow("addresses no server has")
        << QByteArray("ip 0.0.0.0:27015 ip 255.255.255.255:27015 ip 224.0.0.1:27015 ip 10.0.0.1:0 ip [::1]:27015 "
                      "ip 10.0.0.1:70000 ip 1.2.3 ip a<b>.example gs 192.0.2.7:27015")
        << QStringList{u"192.0.2.7:27015"_s} << 8;
}

void TstSaltiniai::statinisSarasas() {
    QFETCH(QByteArray, tekstas);
    const TSaltinioSarasas s = SkaitytiStatiniSarasa(tekstas);
    QTEST(Tekstai(s.Adresai), "adresai");
    QTEST(s.Atmesta, "atmesta");
    QVERIFY(!s.Nupjautas);
}

void TstSaltiniai::saltiniuFailas() {
    // The engine's file, with a line of another engine's kind and doubles.
    const QList<TSaltinis> s =
        SkaitytiSaltinius("// sources\nmasterstatic \"http://lists.example/server-list\"\n"
                          "master ms.example:27010 mastergs 10.0.0.5:27011\n"
                          "setmaster ms.example:1 masterstatic ftp://x/y master ms.example:27010");
    QCOMPARE(s, (QList<TSaltinis>{{TSaltinis::TRusis::Statinis, u"http://lists.example/server-list"_s},
                                  {TSaltinis::TRusis::Xash, u"ms.example:27010"_s},
                                  {TSaltinis::TRusis::GoldSrc, u"10.0.0.5:27011"_s}}));
    // Without a file: the engine's own default.
    QTemporaryDir aplankas;
    qputenv("VELMORANT_SOURCES", aplankas.filePath(u"none.lst"_s).toLocal8Bit());
    QCOMPARE(SaltiniuFailas(),
             (QList<TSaltinis>{{TSaltinis::TRusis::Statinis, QString::fromLatin1(kNumatytasSaltinis)}}));
    qunsetenv("VELMORANT_SOURCES");
}

void TstSaltiniai::puslapis_data() {
    QTest::addColumn<QByteArray>("datagrama");
    QTest::addColumn<bool>("suRaktu");
    QTest::addColumn<bool>("atsakymas");
    QTest::addColumn<QStringList>("adresai");
    QTest::addColumn<bool>("paskutinis");
    const QByteArray du = Irasas(0x0A000001, 27015) + Irasas(0x0A000002, 27016);
    const QByteArray raktas("\x78\x56\x34\x12", 4); // 0x12345678, little-endian
    const QStringList abu{u"10.0.0.1:27015"_s, u"10.0.0.2:27016"_s};
    const QByteArray gs("\xFF\xFF\xFF\xFF\x66\x0A", 6);
    QTest::newRow("GoldSrc, more to come") << gs + du << false << true << abu << false;
    QTest::newRow("GoldSrc, the last page")
        << gs + du + Irasas(0, 0) + Irasas(0x0A000003, 1) << false << true << abu << true;
    QTest::newRow("GoldSrc page to a Xash3D query") << gs + du << true << false << QStringList() << false;
    QTest::newRow("Xash3D, its key") << QByteArray("\xFF\xFF\xFF\xFF\x66\xFF", 6) + raktas + '\0' + du << true << true
                                     << abu << false;
    QTest::newRow("Xash3D, the engine's form")
        << QByteArray("\xFF\xFF\xFF\xFF\x66\x0A\x7F", 7) + raktas + '\0' + du << true << true << abu << false;
    QTest::newRow("Xash3D, another key") << QByteArray("\xFF\xFF\xFF\xFF\x66\xFF\x79\x56\x34\x12", 10) + '\0' + du
                                         << true << false << QStringList() << false;
    QTest::newRow("Xash3D page to a GoldSrc query")
        << QByteArray("\xFF\xFF\xFF\xFF\x66\xFF", 6) + raktas + '\0' + du << false << false << QStringList() << false;
    QTest::newRow("an info reply") << QByteArray("\xFF\xFF\xFF\xFFI0", 6) + du << false << false << QStringList()
                                   << false;
}

void TstSaltiniai::puslapis() {
    QFETCH(QByteArray, datagrama);
    QFETCH(bool, suRaktu);
    const std::optional<TMasterioPuslapis> p =
        SkaitytiMasterioPuslapi(datagrama, suRaktu ? std::optional<quint32>(0x12345678) : std::nullopt);
    QTEST(p.has_value(), "atsakymas");
    if (!p)
        return;
    QTEST(Tekstai(p->Adresai), "adresai");
    QTEST(p->Paskutinis, "paskutinis");
}

void TstSaltiniai::steamSarasai() {
    // Two accounts, one writing its names in capitals; a server in both, a
    // row of another game, one with no address.
    QTemporaryDir namai;
    const QByteArray pirmas = R"("Filters"
{
	"favorites"
	{
		"1" { "name" "Both \"quoted\"" "address" "10.0.0.1:27015" "LastPlayed" "100" "appid" "0" }
		"2" { "name" "Other game" "address" "10.0.0.9:27015" "LastPlayed" "0" "appid" "240" }
	}
	"history"
	{
		"1" { "name" "Old" "address" "10.0.0.2:27015" "LastPlayed" "1000" "appid" "10" }
		"2" { "name" "Nowhere" "LastPlayed" "5000" }
	}
})";
    const QByteArray antras = R"("FILTERS" { "FAVORITES" { } "HISTORY" {
		"1" { "NAME" "New" "ADDRESS" "10.0.0.3:27016" "LASTPLAYED" "3000" "APPID" "0" } // a comment
		"2" { "Name" "Both" "Address" "10.0.0.1:27015" "LastPlayed" "2000" }
	} })";
    for (const auto& [paskyra, turinys] : {std::pair{u"111"_s, pirmas}, std::pair{u"222"_s, antras}}) {
        const QString kelias = namai.filePath(u".local/share/Steam/userdata/%1/7/remote"_s.arg(paskyra));
        QVERIFY(QDir().mkpath(kelias));
        QFile f(kelias + u"/serverbrowser_hist.vdf"_s);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(turinys) == turinys.size());
    }
    // ~/.steam/steam is the same folder by another name: each file once.
    QVERIFY(QDir().mkpath(namai.filePath(u".steam"_s)));
    QVERIFY(QFile::link(namai.filePath(u".local/share/Steam"_s), namai.filePath(u".steam/steam"_s)));
    const QByteArray senasNamai = qgetenv("HOME");
    qputenv("HOME", namai.path().toLocal8Bit());
    const QStringList failai = SteamSarasuFailai();
    qputenv("HOME", senasNamai);
    QCOMPARE(failai.size(), 2);

    const TSteamSarasai s = SkaitytiSteamFailus(failai, 10);
    QCOMPARE(Tekstai({s.Megstami.at(0).Adresas}), QStringList{u"10.0.0.1:27015"_s});
    QCOMPARE(s.Megstami.size(), 1);
    QCOMPARE(s.Megstami.at(0).Vardas, u"Both \"quoted\""_s);
    QStringList istorija;
    for (const TSteamIrasas& i : s.Istorija)
        istorija.append(i.Vardas);
    QCOMPARE(istorija, (QStringList{u"New"_s, u"Both"_s, u"Old"_s})); // newest first
    QCOMPARE(s.Istorija.at(0).PaskutiniKarta, 3000);
    // Read, never written.
    QFile f(failai.first());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray liko = f.readAll();
    QVERIFY(liko == pirmas || liko == antras);
}

void TstSaltiniai::masteris_data() {
    QTest::addColumn<int>("rusis");
    QTest::addColumn<int>("puslapis");
    QTest::addColumn<int>("elgsena"); // 0 right, 1 another key, 2 the same page again, 3 no end
    QTest::addColumn<int>("busena");
    QTest::addColumn<int>("kiekis");
    QTest::addColumn<int>("uzklausos");
    const int gerai = int(TSarasoBusena::Gerai);
    const int gs = int(TMasterioRusis::GoldSrc);
    const int xash = int(TMasterioRusis::Xash);
    QTest::newRow("GoldSrc, two pages and the end") << gs << 3 << 0 << gerai << 5 << 2;
    QTest::newRow("Xash3D, two pages and the end") << xash << 3 << 0 << gerai << 5 << 2;
    QTest::newRow("Xash3D, another key: no answer")
        << xash << 3 << 1 << int(TSarasoBusena::LaikasBaigesi) << 0 << 1 + TBendruomenesSarasas::kPuslapioKartojimai;
    QTest::newRow("a page sent again") << gs << 3 << 2 << int(TSarasoBusena::Nupjautas) << 3 << 2;
    QTest::newRow("no end") << gs << 20 << 3 << int(TSarasoBusena::Nupjautas) << 20 * kDaugiausiaPuslapiu
                            << kDaugiausiaPuslapiu;
}

void TstSaltiniai::masteris() {
    QFETCH(int, rusis);
    QFETCH(int, puslapis);
    QFETCH(int, elgsena);
    TTestinisMasteris masteris{TMasterioRusis(rusis)};
    QList<TSarasoIrasas> irasai = Irasai(5);
    irasai.append(FakeIPIrasas(0));
    irasai[4].Turinys.Detales.Info.Katalogas = "valve"; // another game's
    irasai.append({u"127.0.0.1:29999"_s, 29999, IvairusTurinys(0)});
    masteris.NustatytiIrasus(irasai);
    masteris.NustatytiPuslapioDydi(puslapis);
    TMasterioElgsena e;
    e.KitasRaktas = elgsena == 1;
    e.KartotiPirmaPuslapi = elgsena == 2;
    e.Begalinis = elgsena == 3;
    masteris.NustatytiElgsena(e);
    QVERIFY2(masteris.Paleisti(QHostAddress::LocalHost, 0), qPrintable(masteris.Klaida()));

    QNetworkAccessManager tinklas;
    TBendruomenesSarasas sarasas(&tinklas);
    const TSaltinis saltinis{rusis == int(TMasterioRusis::Xash) ? TSaltinis::TRusis::Xash : TSaltinis::TRusis::GoldSrc,
                             u"127.0.0.1:%1"_s.arg(masteris.Prievadas())};
    const TBendruomenesRezultatas r = Prasyti(sarasas, {saltinis});
    QCOMPARE(r.Saltiniai.size(), 1);
    QTEST(int(r.Saltiniai.first().Busena), "busena");
    QTEST(int(r.Serveriai.size()), "kiekis");
    QTEST(masteris.Uzklausos(), "uzklausos");
    if (elgsena == 0) {
        QStringList adresai;
        for (const TInternetoServeris& s : r.Serveriai)
            adresai.append(s.Adresas.Tekstas());
        QCOMPARE(adresai, (QStringList{u"127.0.0.1:30000"_s, u"127.0.0.1:30001"_s, u"127.0.0.1:30002"_s,
                                       u"127.0.0.1:30003"_s, u"127.0.0.1:29999"_s}));
        QCOMPARE(r.Serveriai.first().Saltinis, saltinis.Adresas);
        // The second page was asked from the first one's last address.
        QVERIFY(masteris.PaskutineUzklausa().startsWith("1\xFF"
                                                        "127.0.0.1:30002\0"_ba));
        QVERIFY(masteris.PaskutineUzklausa().contains("\\gamedir\\cstrike"));
    }
}

void TstSaltiniai::http() {
    TTestinisSarasas api;
    api.NustatytiIrasus(Irasai(6));
    QVERIFY(api.Paleisti(QHostAddress::LocalHost, 0, u"key"_s));
    const QString baze = u"http://user:secret@127.0.0.1:%1"_s.arg(api.Prievadas());
    QNetworkAccessManager tinklas;
    qint64 laikas = 1000;
    TBendruomenesSarasas sarasas(&tinklas, [&laikas] { return laikas; });

    // A list and a list that is not there: what answered shows; the user
    // information of the address goes nowhere.
    const QList<TSaltinis> saltiniai{{TSaltinis::TRusis::Statinis, baze},
                                     {TSaltinis::TRusis::Statinis, baze + u"/nowhere"_s}};
    TBendruomenesRezultatas r = Prasyti(sarasas, saltiniai);
    QCOMPARE(r.Saltiniai.size(), 2);
    QCOMPARE(r.Saltiniai.at(0).Busena, TSarasoBusena::Gerai);
    QCOMPARE(r.Saltiniai.at(1).Busena, TSarasoBusena::BlogasAtsakymas);
    QCOMPARE(r.Saltiniai.at(1).HttpKodas, 404);
    QCOMPARE(r.Serveriai.size(), 6);
    QCOMPARE(r.Serveriai.first().Saltinis, u"127.0.0.1:%1"_s.arg(api.Prievadas()));
    QCOMPARE(api.BendruomenesUzklausos(), 1);
    // Within the minute the same sources answer from what they said.
    laikas += 59000;
    QCOMPARE(Prasyti(sarasas, saltiniai).Serveriai.size(), 6);
    QCOMPARE(api.BendruomenesUzklausos(), 1);

    // Hostile lists: more entries than are kept, more bytes than are read.
    QByteArray daug;
    for (int i = 0; i < kDaugiausiaEiluciu + 5000; ++i)
        daug += "gs 10." + QByteArray::number(i >> 16) + '.' + QByteArray::number((i >> 8) & 255) + '.' +
                QByteArray::number(i & 255) + ":27015\n";
    QByteArray didelis = "# " + QByteArray(TBendruomenesSarasas::kDidziausiasAtsakymas, 'x') + "\ngs 10.0.0.1\n";
    didelis.prepend("gs 10.0.0.2\n");
    const QList<std::pair<QByteArray, TSarasoBusena>> priesiski{{daug, TSarasoBusena::Nupjautas},
                                                                {didelis, TSarasoBusena::PerDidelis}};
    for (const auto& [tekstas, busena] : priesiski) {
        laikas += 60000;
        api.NustatytiBendruomenesTeksta(tekstas);
        r = Prasyti(sarasas, {saltiniai.first()});
        QCOMPARE(r.Saltiniai.first().Busena, busena);
        QCOMPARE(r.Serveriai.size(), busena == TSarasoBusena::Nupjautas ? kDaugiausiaEiluciu : 1);
    }
}

QTEST_GUILESS_MAIN(TstSaltiniai)
#include "tst_saltiniai.moc"
