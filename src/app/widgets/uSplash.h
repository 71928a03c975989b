#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

// The borderless start-up window with the program's picture and its version.
class TfrmSplash final : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    QLabel* imgSplash() const { return m_splashImage; }
    QLabel* versionLabel() const { return m_version; }

    // Sets the version label.
    void FormCreate();
    // Makes the window exactly as large as its picture.
    void FormActivate();

    // Hands the screen over to a window that has just been shown: the splash stays on
    // top until the window has drawn its first frame behind it, then deletes itself, so
    // that the window appears in the splash's place and not a window not yet drawn. The
    // splash goes after at most HandOverLimitMs also when the window never draws.
    static constexpr int HandOverLimitMs = 5000;
    void handOverTo(QWidget* window);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_splashImage;
    QLabel* m_version;
    QPointer<QWidget> m_successor;
};
