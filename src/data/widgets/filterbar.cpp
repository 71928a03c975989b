/*
 * Lays out the filter bar's widgets at fixed positions and keeps them in step with a
 * FilterBarState. Each user change of a box goes into the state, and showState then writes the
 * state's entries, indexes, text and enabled flags back to the boxes and the execute button.
 * Choosing a column asks StationData for the field's type and the column's distinct values, and
 * errors from that step go to the message sink.
 */
#include "data/widgets/filterbar.h"

#include "data/stationdata.h"
#include "data/widgets/recordnavigator.h"
#include "platform/messagesink.h"
#include "platform/widgets/pixmaps.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the resource is loaded from this function
// outside the anonymous one.
static void initFilterBarResource()
{
    Q_INIT_RESOURCE(filterbar);
}

namespace {

QPixmap executePicture()
{
    initFilterBarResource();
    return Pixmaps::renderSvg(QStringLiteral(":/filter/execute.svg"), QSize(32, 32));
}

// Replaces the entries only when they differ, so that the user's typing and the
// list's scroll position are left alone otherwise.
void showEntries(QComboBox* box, const QStringList& entries)
{
    // For example, a box holding A, B is left untouched for entries A, B, while entries A, C clear
    // it and refill it.
    bool same = box->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = box->itemText(i) == entries.at(i);
    if (same)
        return;
    box->clear();
    box->addItems(entries);
}

} // namespace

FilterBar::FilterBar(StationData& data, MessageSink& messages, QWidget* parent)
    : QWidget(parent)
    , m_data(data)
    , m_messages(messages)
    , m_label(new QLabel(QStringLiteral("Filter : "), this))
    , m_columns(new QComboBox(this))
    , m_operators(new QComboBox(this))
    , m_values(new QComboBox(this))
    , m_executeButton(new QToolButton(this))
    , m_navigator(new RecordNavigator(data.resultSet(), this))
{
    setObjectName(QStringLiteral("pnlSearch"));
    setAccessibleName(QStringLiteral("Filter bar"));
    setFixedHeight(DesignHeight);

    m_label->move(19, 10);
    m_label->setMinimumHeight(21);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->adjustSize();

    m_columns->setObjectName(QStringLiteral("columnsCB"));
    m_columns->setAccessibleName(QStringLiteral("Filter column"));
    m_columns->setGeometry(59, 10, 145, m_columns->sizeHint().height());
    m_columns->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key

    m_operators->setObjectName(QStringLiteral("operatorsCB"));
    m_operators->setAccessibleName(QStringLiteral("Filter operator"));
    m_operators->setGeometry(215, 10, 81, m_operators->sizeHint().height());

    m_values->setObjectName(QStringLiteral("valuesCB"));
    m_values->setAccessibleName(QStringLiteral("Filter value"));
    m_values->setEditable(true);
    m_values->setInsertPolicy(QComboBox::NoInsert);
    // What the user types is what the filter compares with: no completion that would
    // silently change a typed number into a longer one.
    m_values->setCompleter(nullptr);
    m_values->setGeometry(300, 10, 145, m_values->sizeHint().height());

    m_executeButton->setObjectName(QStringLiteral("goSpBtn"));
    m_executeButton->setAccessibleName(QStringLiteral("Execute query"));
    m_executeButton->setToolTip(QStringLiteral("Execute query"));
    m_executeButton->setAutoRaise(true);
    QIcon picture;
    const QPixmap normal = executePicture();
    picture.addPixmap(normal, QIcon::Normal);
    picture.addPixmap(Pixmaps::greyed(normal), QIcon::Disabled);
    m_executeButton->setIcon(picture);
    m_executeButton->setIconSize(QSize(32, 32));
    m_executeButton->setGeometry(461, 4, 39, 37);

    m_navigator->setFixedHeight(25);

    // Only the user's picks and typing drive the state; setting a box from the program
    // raises none of these.
    connect(m_columns, &QComboBox::activated, this, [this] { columnsCBChange(); });
    connect(m_operators, &QComboBox::activated, this, [this] { operatorsCBChange(); });
    connect(m_values, &QComboBox::activated, this,
            [this] { valuesCBChange(m_values->currentText()); });
    connect(m_values->lineEdit(), &QLineEdit::textEdited, this, &FilterBar::valuesCBChange);
    // Enter in the value box runs the filter as the execute button does, when it may.
    // (The box's own line edit announces returnPressed twice for one key, once from the
    // box, so the key itself is watched.)
    m_values->lineEdit()->installEventFilter(this);

    m_state.reset();
    showState();
}

void FilterBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the navigator 4 pixels from the right edge and centred vertically: with the bar's 45
    // pixels and the navigator's 25, it sits at y 10.
    m_navigator->move(width() - RecordNavigator::DesignWidth - 4,
                      (height() - m_navigator->height()) / 2);
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_values->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_executeButton->isEnabled())
            m_executeButton->click();
    }
    // The key is not consumed, so the line edit still receives it.
    return QWidget::eventFilter(watched, event);
}

void FilterBar::fillColumns(const QStringList& fieldNames)
{
    m_state.fillColumns(fieldNames);
    m_state.reset();
    showState();
}

void FilterBar::reset()
{
    m_state.reset();
    showState();
}

void FilterBar::columnsCBChange()
{
    const int index = m_columns->currentIndex();
    // The catch shows whatever state chooseColumn left before the exception goes on to runGuarded,
    // so the boxes never lag behind the state.
    runGuarded(m_messages, [&] {
        try {
            m_state.chooseColumn(
                index,
                [this](const QString& name) -> std::optional<FieldType> {
                    const ResultSet& rs = m_data.resultSet();
                    const int i = rs.fieldIndex(name);
                    if (i < 0)
                        return std::nullopt;
                    return rs.field(i).type;
                },
                [this](const QString& column) { return m_data.distinctValues(column); });
        } catch (...) {
            showState();
            throw;
        }
        showState();
    });
}

void FilterBar::operatorsCBChange()
{
    m_state.chooseOperator(m_operators->currentIndex());
    showState();
}

void FilterBar::valuesCBChange(const QString& text)
{
    m_state.editValue(text);
    showState();
}

void FilterBar::showState()
{
    // Blocking the boxes keeps their own signals, such as currentIndexChanged, from reaching any
    // listener while the program sets them.
    const QSignalBlocker columnsBlocker(m_columns);
    const QSignalBlocker operatorsBlocker(m_operators);
    const QSignalBlocker valuesBlocker(m_values);

    showEntries(m_columns, m_state.columns());
    m_columns->setCurrentIndex(m_state.columnIndex());

    showEntries(m_operators, m_state.operators());
    m_operators->setCurrentIndex(m_state.operatorIndex());
    m_operators->setEnabled(m_state.operatorsEnabled());

    showEntries(m_values, m_state.values());
    // The edit text is touched only when it differs, which keeps the cursor in place while the
    // user types.
    if (m_values->currentText() != m_state.valueText()) {
        const int i = m_values->findText(m_state.valueText(), Qt::MatchExactly);
        // findText gives -1 for text that is not an entry, so no entry is current; setEditText
        // must come after this, because changing the current index replaces the edit text.
        m_values->setCurrentIndex(i);
        m_values->setEditText(m_state.valueText());
    }
    m_values->setEnabled(m_state.valuesEnabled());

    m_executeButton->setEnabled(m_state.executeEnabled());
}
