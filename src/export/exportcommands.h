#pragma once

#include "export/exporthost.h"
#include "export/saveunit.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QThread>

class SelectionExporter;

// The export commands. Each of the dock's three starts the export thread of its kind,
// which hands the kind's save method back to the user-interface thread; there the export
// runs. The formats of the grid's menu are handed to it by a queued call.
// Requests that arrive while an export runs (inside its dialog's event loop) wait and
// run after it, in the order in which they arrived.
class ExportCommands final : public QObject, public SaveMethods
{
    Q_OBJECT

public:
    explicit ExportCommands(SelectionExporter& exporter, QObject* parent = nullptr);
    ~ExportCommands() override;

    void tbtnXMLClick();
    void tbnXLSClick();
    void tbtnHTMLClick();

    void SaveXML() override;
    void SaveXLS() override;
    void SaveHTML() override;

    // The formats of the grid's "Export selection as" menu, in its order.
    struct MenuFormat
    {
        ExportKind kind;
        const char* caption;
    };
    static constexpr const char* ExportMenuCaption = "Export selection as";
    static const QList<MenuFormat>& menuFormats();

    // A format of the grid's menu: the export of the kind runs once the event that chose
    // it has been handled (the menu is closed by then), in turn with the other requests.
    void exportSelectionAs(ExportKind kind);

    // The export thread most recently started for a kind of the dock, while it exists; a
    // finished thread deletes itself. The grid's formats start no thread (null).
    QThread* thread(ExportKind kind) const;

signals:
    // An export of the kind has ended, whether it wrote a file or not.
    void exportFinished(ExportKind kind, bool saved);

private:
    void start(ExportKind kind, QThread* thread);
    void save(ExportKind kind);

    SelectionExporter& m_exporter;
    QPointer<QThread> m_threads[3];
    QList<QPointer<QThread>> m_live; // every thread not yet freed
    bool m_running = false;
    QQueue<ExportKind> m_waiting;
};
