// The escaping of text for HTML, XML and the data packet's XML attributes: which bytes
// each language replaces and which pass unchanged.

#include "export/escaping.h"

#include <QTest>

class TestEscaping : public QObject
{
    Q_OBJECT

private slots:
    void escapesTheCharactersOfEachLanguage_data()
    {
        QTest::addColumn<QByteArray>("text");
        // HTML and the feed's XML escape the same four characters.
        QTest::addColumn<QByteArray>("markup");
        QTest::addColumn<QByteArray>("attribute");
        // KML's element content, which its readers give back exactly.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("plain text")
            << QByteArray("BET OAK RD, ELM ST") << QByteArray("BET OAK RD, ELM ST")
            << QByteArray("BET OAK RD, ELM ST") << QByteArray("BET OAK RD, ELM ST");
        QTest::newRow("markup characters")
            << QByteArray("<a href=\"x\">A & B</a>")
            << QByteArray("&lt;a href=&quot;x&quot;&gt;A &amp; B&lt;/a&gt;")
            << QByteArray("&lt;a href=&quot;x&quot;&gt;A &amp; B&lt;/a&gt;")
            << QByteArray("&lt;a href=&quot;x&quot;&gt;A &amp; B&lt;/a&gt;");
        QTest::newRow("an entity is escaped again")
            << QByteArray("&amp;") << QByteArray("&amp;amp;") << QByteArray("&amp;amp;")
            << QByteArray("&amp;amp;");
        QTest::newRow("apostrophe and backslash")
            << QByteArray("O'Hara C:\\x") << QByteArray("O'Hara C:\\x")
            << QByteArray("O&apos;Hara C:&#092;x") << QByteArray("O'Hara C:\\x");
        QTest::newRow("characters below a blank")
            << QByteArray("a\tb\nc\rd\001e\037f") << QByteArray("a\tb\nc\rd\001e\037f")
            << QByteArray("a&#009;b&#010;c&#013;d&#001;e&#031;f") << QByteArray("a\tb\nc&#13;def");
        QTest::newRow("zero byte") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3)
                                   << QByteArray("a&#000;b") << QByteArray("ab");
        QTest::newRow("blank and delete pass") << QByteArray(" \x7f ") << QByteArray(" \x7f ")
                                               << QByteArray(" \x7f ") << QByteArray(" \x7f ");
        QTest::newRow("beyond ASCII")
            << QByteArray("Café Ωμέγα 道路 🚗 &") << QByteArray("Café Ωμέγα 道路 🚗 &amp;")
            << QByteArray("Café Ωμέγα 道路 🚗 &amp;") << QByteArray("Café Ωμέγα 道路 🚗 &amp;");
    }
    void escapesTheCharactersOfEachLanguage()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, markup);
        QFETCH(QByteArray, attribute);
        QFETCH(QByteArray, content);
        // Each appends to what the output holds already.
        const QByteArray before = "<p>";
        const auto escaped = [&](void (*escape)(QByteArray&, QByteArrayView)) {
            QByteArray out = before;
            escape(out, text);
            return out;
        };
        QCOMPARE(escaped(appendMarkupEscaped), before + markup);
        QCOMPARE(escaped(appendXmlAttributeEscaped), before + attribute);
        QCOMPARE(escaped(appendXmlContentEscaped), before + content);
        QCOMPARE(changesAsXmlContent(text), content != text);
    }

    // What an XML file cannot carry becomes U+FFFD, one for each character or each byte
    // that is not UTF-8; everything else stays as it is and is not counted.
    void xmlTextCleaner_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<bool>("changed");
        const QByteArray fffd = "\xEF\xBF\xBD";
        QTest::newRow("plain") << QByteArray("MAIN ST & OAK") << QByteArray("MAIN ST & OAK")
                               << false;
        QTest::newRow("tab and line ends")
            << QByteArray("a\tb\r\nc") << QByteArray("a\tb\r\nc") << false;
        QTest::newRow("letters beyond ASCII")
            << QByteArray("Z\xC3\xBCrich \xE6\x9D\xB1 \xF0\x9F\x9A\x97")
            << QByteArray("Z\xC3\xBCrich \xE6\x9D\xB1 \xF0\x9F\x9A\x97") << false;
        QTest::newRow("a replacement character already") << fffd << fffd << false;
        QTest::newRow("NUL and unit separator")
            << QByteArray("a\0b\x1F", 4) << "a" + fffd + "b" + fffd << true;
        QTest::newRow("a byte that is not UTF-8") << QByteArray("A\xFF"
                                                                "B")
                                                  << "A" + fffd + "B" << true;
        QTest::newRow("a sequence cut short")
            << QByteArray("A\xE6\x9D") << "A" + fffd + fffd << true;
        QTest::newRow("an encoded lone surrogate") << QByteArray("A\xED\xA0\x80"
                                                                 "B")
                                                   << "A" + fffd + fffd + fffd + "B" << true;
        QTest::newRow("U+FFFE") << QByteArray("\xEF\xBF\xBE") << fffd << true;
    }
    void xmlTextCleaner()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, written);
        QFETCH(bool, changed);
        XmlTextCleaner cleaner;
        QCOMPARE(cleaner.clean(value).toByteArray(), written);
        QCOMPARE(cleaner.changedValues(), changed ? 1 : 0);
        QCOMPARE(cleaner.clean("next").toByteArray(), QByteArray("next"));
        QCOMPARE(cleaner.changedValues(), changed ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestEscaping)
#include "test_escaping.moc"
