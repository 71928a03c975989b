/*
 * Drives a CommandDock filled from DockCommands::items() with real mouse, key and tooltip events,
 * and checks the signals and selection it reports. Each test gets a fresh, shown dock from init()
 * and loses it in cleanup(), so neither a changed selection nor hover magnification carries over
 * between tests. Pointer positions come from the items' own geometry, so the tests follow whatever
 * layout the dock computes at 800 by 93. The last pair checks DockCommands::commandNumber, which
 * returns a caption's integer or throws StradexError.
 */
#include "app/dockcommands.h"
#include "app/widgets/commanddock.h"
#include "app/widgets/dockitem.h"
#include "platform/stradexerror.h"

#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

class TestCommandDock : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CommandDock> m_dock;

    // Geometry is read at call time, so the point reflects the current layout, including any
    // widths already changed by hovering.
    QPoint centre(int index) const { return m_dock->item(index)->geometry().center(); }

private slots:
    void init()
    {
        m_dock = std::make_unique<CommandDock>();
        // Caption, hint and enabled flag come from the shared command table; the fourth argument
        // is passed empty.
        for (const DockCommands::Item& item : DockCommands::items())
            m_dock->addItem(item.caption, item.hint, item.enabled, QString());
        // Every test starts from StartItem: clicks() expects it kept when a click is not reported,
        // and keyboardSelectsAndRuns expects one Right from it to reach 7.
        m_dock->setSelectedIndex(DockCommands::StartItem);
        m_dock->resize(800, 93);
        m_dock->show();
        // Waits for exposure, since geometry and mouse events before the window is shown would not
        // match the laid-out dock.
        QVERIFY(QTest::qWaitForWindowExposed(m_dock.get()));
    }

    void cleanup() { m_dock.reset(); }

    void hoverReportsTheItemUnderThePointer_data()
    {
        QTest::addColumn<int>("index");
        // Index 6 is the disabled spacer, so hover must be reported for disabled items too.
        for (int i : {0, 5, 6, 9})
            QTest::addRow("item %d", i) << i;
    }

    void hoverReportsTheItemUnderThePointer()
    {
        QFETCH(int, index);
        QSignalSpy hovered(m_dock.get(), &CommandDock::itemHovered);
        // Moving to a corner first makes the move onto the item a real change, even if a previous
        // row left the pointer over it.
        QTest::mouseMove(m_dock.get(), QPoint(2, 2));
        QTest::mouseMove(m_dock.get(), centre(index));
        QVERIFY(!hovered.isEmpty());
        QCOMPARE(hovered.last().at(0).toInt(), index);
    }

    // The item under the pointer grows, its neighbours less, far items not at all; the
    // pointer leaving restores them.
    void itemsGrowNearThePointer()
    {
        QTest::mouseMove(m_dock.get(), centre(3));
        // Item 4 is one step from the pointer and item 9 six steps, so their widths show how
        // growth falls off with distance.
        const int under = m_dock->item(3)->width();
        const int beside = m_dock->item(4)->width();
        const int far = m_dock->item(9)->width();
        QVERIFY2(under > beside && beside > far,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(under).arg(beside).arg(far)));
        QCOMPARE(far, CommandDock::ItemSize);
        QVERIFY(under <= CommandDock::MagnifiedSize);
        // The Leave event is sent directly; afterwards item 3 must be back at ItemSize.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_dock.get(), &leave);
        QCOMPARE(m_dock->item(3)->width(), CommandDock::ItemSize);
    }

    void clicks_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("reported");
        QTest::newRow("export item") << 0 << true;
        QTest::newRow("view item") << 8 << true;
        // The disabled spacer must emit nothing and leave the selection at StartItem.
        QTest::newRow("disabled spacer") << 6 << false;
    }

    void clicks()
    {
        QFETCH(int, index);
        QFETCH(bool, reported);
        QSignalSpy clicked(m_dock.get(), &CommandDock::itemClicked);
        // Hovering first lets magnification settle; centre() is then read again, so the click
        // lands on the item at its grown size.
        QTest::mouseMove(m_dock.get(), centre(index));
        QTest::mouseClick(m_dock.get(), Qt::LeftButton, {}, centre(index));
        QCOMPARE(clicked.size(), reported ? 1 : 0);
        if (reported)
            QCOMPARE(clicked.at(0).at(0).toInt(), index);
        // A reported click also selects the item.
        QCOMPARE(m_dock->selectedIndex(), reported ? index : DockCommands::StartItem);
    }

    void tooltipShowsTheHint_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("tip");
        QTest::newRow("help") << 3 << "Get help";
        QTest::newRow("update") << 9 << "Check for update";
        QTest::newRow("spacer") << 6 << "";
    }

    void tooltipShowsTheHint()
    {
        QFETCH(int, index);
        QFETCH(QString, tip);
        // Hides a tooltip left by an earlier row, so isVisible() reflects only this event.
        QToolTip::hideText();
        const QPoint at = centre(index);
        // The dock chooses the hint from the local position; the global one only places the tip.
        QHelpEvent help(QEvent::ToolTip, at, m_dock->mapToGlobal(at));
        QApplication::sendEvent(m_dock.get(), &help);
        // An invisible tooltip counts as empty text, so the spacer's empty hint must show nothing.
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
        QToolTip::hideText();
    }

    // The arrow keys move the selection past the disabled spacer; Return runs the item.
    void keyboardSelectsAndRuns()
    {
        QSignalSpy clicked(m_dock.get(), &CommandDock::itemClicked);
        QTest::keyClick(m_dock.get(), Qt::Key_Right);
        // Left from 7 lands on 5, stepping over the disabled spacer at 6.
        QCOMPARE(m_dock->selectedIndex(), 7);
        QTest::keyClick(m_dock.get(), Qt::Key_Left);
        QCOMPARE(m_dock->selectedIndex(), 5);
        QTest::keyClick(m_dock.get(), Qt::Key_Right);
        // Return emits itemClicked for the selected item, 7, just as a click would.
        QTest::keyClick(m_dock.get(), Qt::Key_Return);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 7);
    }

    void commandNumber_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("number");
        QTest::newRow("digit") << "7" << 7;
        // 12 is beyond the table of items but still parses; the number is not checked against the
        // table.
        QTest::newRow("beyond the table") << "12" << 12;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("word") << "seven" << -1;
        QTest::newRow("hexadecimal") << "0x1" << -1;
    }

    void commandNumber()
    {
        QFETCH(QString, caption);
        QFETCH(int, number);
        // A row with -1 expects a StradexError instead of a result, whose message quotes the
        // caption in single quotes.
        if (number >= 0) {
            QCOMPARE(DockCommands::commandNumber(caption), number);
            return;
        }
        try {
            DockCommands::commandNumber(caption);
            QFAIL("no error raised");
        } catch (const StradexError& e) {
            QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(caption));
        }
    }
};

QTEST_MAIN(TestCommandDock)
#include "test_commanddock.moc"
