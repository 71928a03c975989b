// The progress window on QProgressDialog: a quick operation shows nothing; a slow one
// shows its text and bar over the parent window, and each way of cancelling it stops the
// operation at its next report, although the operation never returns to the event loop.

#include "platform/widgets/qtseams.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

namespace {
const QString Text = QStringLiteral("Saving the Excel sheet\u2026");
}

class TestQtProgressDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_parent;

private slots:
    void init()
    {
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(400, 300);
        m_parent->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_parent.get()));
    }
    void cleanup() { m_parent.reset(); }

    // Reading of unknown length, then counted work: one window, its bar first busy,
    // then filled as the work goes on.
    void unknownAmountThenCountedWork()
    {
        QtProgressDialog progress(m_parent.get());
        progress.begin(Text);
        QVERIFY(progress.advance(0, 0));
        QTest::qSleep(QtProgressDialog::ShowAfterMs + 100);
        QVERIFY(progress.advance(0, 0));
        QProgressDialog* window = progress.window();
        QVERIFY(window->isVisible());
        QCOMPARE(window->maximum(), 0);
        QVERIFY(progress.advance(1, 4));
        QCOMPARE(window->maximum(), QtProgressDialog::BarSteps);
        QCOMPARE(window->value(), QtProgressDialog::BarSteps / 4);
        QVERIFY(window->isVisible());
        progress.end();
    }

    void quickOperationShowsNothing()
    {
        QtProgressDialog progress(m_parent.get());
        progress.begin(Text);
        QProgressDialog* window = progress.window();
        QVERIFY(window);
        bool shown = false;
        for (qint64 done = 0; done <= 100000; ++done) {
            QVERIFY(progress.advance(done, 100000));
            shown = shown || window->isVisible();
        }
        progress.end();
        QVERIFY(!shown);
        QVERIFY(!progress.window());
    }

    void slowOperationShowsAndCancels_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<qint64>("total"); // 0: the amount of work is not known
        QTest::newRow("Cancel button") << "button" << qint64(10);
        QTest::newRow("Escape") << "escape" << qint64(10);
        QTest::newRow("close box") << "close" << qint64(10);
        QTest::newRow("Cancel button, amount not known") << "button" << qint64(0);
        QTest::newRow("Escape, amount not known") << "escape" << qint64(0);
    }
    void slowOperationShowsAndCancels()
    {
        QFETCH(QString, way);
        QFETCH(qint64, total);
        QtProgressDialog progress(m_parent.get());
        progress.begin(Text);
        QVERIFY(progress.advance(0, total));
        // Busy, without handling events, for longer than the window waits.
        QTest::qSleep(QtProgressDialog::ShowAfterMs + 100);
        QVERIFY(progress.advance(total ? 1 : 0, total));
        QProgressDialog* window = progress.window();
        QVERIFY(window->isVisible());
        QCOMPARE(window->labelText(), Text);
        if (total) {
            QCOMPARE(window->value(), QtProgressDialog::BarSteps / 10);
        } else {
            // A bar that only says that work goes on.
            QCOMPARE(window->minimum(), 0);
            QCOMPARE(window->maximum(), 0);
        }
        QCOMPARE(window->parentWidget(), m_parent.get());
        QCOMPARE(window->windowModality(), Qt::WindowModal);
        QVERIFY(progress.advance(total ? 2 : 0, total));

        // The user's action waits in the event queue until the next report handles it.
        if (way == QLatin1String("button")) {
            QPushButton* cancel = window->findChild<QPushButton*>();
            QVERIFY(cancel);
            QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
            QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
        } else if (way == QLatin1String("escape")) {
            QCoreApplication::postEvent(window,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
        } else {
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        }
        QVERIFY(!progress.advance(total ? 3 : 0, total));
        QVERIFY(!window->isVisible());
        QVERIFY(!progress.advance(total ? 4 : 0, total));
        progress.end();
        QVERIFY(!progress.window());
    }
};

QTEST_MAIN(TestQtProgressDialog)
#include "test_qtprogressdialog.moc"
