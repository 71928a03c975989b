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

    // What a file cannot carry becomes U+FFFD, one for each character or each byte that
    // is not UTF-8; everything else stays as it is and is not counted. An XML file cannot
    // carry the controls other than tab and line ends, nor U+FFFE and U+FFFF either; a
    // file of plain UTF-8 text carries every character.
    void textCleaners_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QByteArray>("utf8");
        const QByteArray fffd = "\xEF\xBF\xBD";
        const auto unchanged = [](const char* name, const QByteArray& text) {
            QTest::newRow(name) << text << text << text;
        };
        unchanged("plain", "MAIN ST & OAK");
        unchanged("tab and line ends", "a\tb\r\nc");
        unchanged("letters beyond ASCII", "Z\xC3\xBCrich \xE6\x9D\xB1 \xF0\x9F\x9A\x97");
        unchanged("a replacement character already", fffd);
        QTest::newRow("NUL and unit separator")
            << QByteArray("a\0b\x1F", 4) << "a" + fffd + "b" + fffd << QByteArray("a\0b\x1F", 4);
        QTest::newRow("a byte that is not UTF-8") << QByteArray("A\xFF"
                                                                "B")
                                                  << "A" + fffd + "B"
                                                  << "A" + fffd + "B";
        QTest::newRow("a sequence cut short")
            << QByteArray("A\xE6\x9D") << "A" + fffd + fffd << "A" + fffd + fffd;
        QTest::newRow("an encoded lone surrogate") << QByteArray("A\xED\xA0\x80"
                                                                 "B")
                                                   << "A" + fffd + fffd + fffd + "B"
                                                   << "A" + fffd + fffd + fffd + "B";
        QTest::newRow("U+FFFE") << QByteArray("\xEF\xBF\xBE") << fffd << QByteArray("\xEF\xBF\xBE");
    }
    void textCleaners()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, xml);
        QFETCH(QByteArray, utf8);
        const auto check = [&](auto cleaner, const QByteArray& written) {
            const bool changed = written != value;
            QCOMPARE(cleaner.clean(value).toByteArray(), written);
            QCOMPARE(cleaner.changedValues(), changed ? 1 : 0);
            QCOMPARE(cleaner.clean("next").toByteArray(), QByteArray("next"));
            QCOMPARE(cleaner.changedValues(), changed ? 1 : 0);
        };
        check(XmlTextCleaner(), xml);
        check(Utf8TextCleaner(), utf8);
    }
};

QTEST_GUILESS_MAIN(TestEscaping)
#include "test_escaping.moc"
