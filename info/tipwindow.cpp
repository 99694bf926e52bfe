#include "info/tipwindow.h"

#include "shell/kit/pagehost.h"
#include "shell/files/programfolder.h"
#include "shell/files/textfile.h"
#include "shell/files/usersettings.h"
#include "snippets/snippetkit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QVBoxLayout>
#include <cmath>

using WindowKit::twips;

namespace TipSetting {

namespace {
const QString kKey = QStringLiteral("Options/Show Tips at Startup");
}

bool showTips()
{
    const QVariant value = UserSettings::store()->value(kKey);
    if (!value.isValid())
        return true;
    bool isNumber = false;
    const double number = value.toString().trimmed().toDouble(&isNumber);
    return !(isNumber && number == 0);
}

void setShowTips(bool show)
{
    auto settings = UserSettings::store();
    settings->setValue(kKey, show ? QStringLiteral("1") : QStringLiteral("0"));
    // The box says "at once": the value must not wait for the program's end.
    settings->sync();
}

} // namespace TipSetting

namespace {
// `Picture1`: the white box behind the tip, with its small picture in the
// top left corner.
class TipPicture : public QFrame
{
public:
    explicit TipPicture(QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("Picture1"));
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        white.setColor(QPalette::WindowText, Qt::black);
        setPalette(white);
        setAutoFillBackground(true);
        setMinimumSize(WindowKit::twipsSize(3735, 2715));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        const int side = twips(360);
        painter.drawPixmap(twips(120), twips(120),
                           QIcon(QStringLiteral(":/icons/tip.svg")).pixmap(side, side, QIcon::Normal));
    }
};

// Splits the file into its lines. CR LF, LF and a lone CR each end a line;
// a last line without an ending counts, and an ending at the very end of
// the file starts no further line.
QStringList linesOf(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}
} // namespace

const QString TipWindow::name = QStringLiteral("frmTip");

TipWindow::Random TipWindow::clockSeeded()
{
    QRandomGenerator generator(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    return [generator]() mutable { return generator.generateDouble(); };
}

TipWindow *TipWindow::open(PageHost &host, Random random)
{
    // Only a window that would load afresh reads the setting: one that is
    // open just comes to the front, whatever its box says now.
    if (!WindowKit::Registry::instance().find(name) && !TipSetting::showTips())
        return nullptr;
    return WindowKit::Registry::instance().show<TipWindow>(name, [&] { return new TipWindow(host, random); });
}

TipWindow::TipWindow(PageHost &host, Random random)
    : ToolWindow(name, QStringLiteral("Tip of the Day"), 5415, 3285, host.dialogParent()), m_host(host)
{
    SnippetKit::withoutMinMaxButtons(this);

    auto *picture = new TipPicture(this);
    auto *didYouKnow = SnippetKit::label(picture, QStringLiteral("Label1"), QStringLiteral("Did you know..."));
    m_tipText = SnippetKit::label(picture, QStringLiteral("lblTipText"), QString());
    m_tipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *ok = SnippetKit::button(this, QStringLiteral("cmdOK"), QStringLiteral("OK"));
    auto *next = SnippetKit::button(this, QStringLiteral("cmdNextTip"), QStringLiteral("&Next Tip"));
    for (QPushButton *b : {ok, next})
        b->setMinimumSize(WindowKit::twipsSize(1215, 375));
    m_showAtStartup =
        SnippetKit::checkBox(this, QStringLiteral("chkLoadTipsAtStartup"), QStringLiteral("&Show Tips at Startup"));

    // Every change of the box, by mouse, keyboard or the load below, is
    // stored at once.
    connect(m_showAtStartup, &QCheckBox::toggled, this, [](bool checked) { TipSetting::setShowTips(checked); });
    connect(next, &QPushButton::clicked, this, &TipWindow::pickAtRandom);
    connect(ok, &QPushButton::clicked, this, &TipWindow::okClicked);

    auto *pictureLayout = new QVBoxLayout(picture);
    pictureLayout->setContentsMargins(twips(180), twips(180), twips(180), twips(180));
    pictureLayout->setSpacing(twips(120));
    auto *headRow = new QHBoxLayout;
    headRow->setContentsMargins(twips(360), 0, 0, 0);
    headRow->addWidget(didYouKnow);
    pictureLayout->addLayout(headRow);
    pictureLayout->addWidget(m_tipText, 1);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(twips(105));
    buttons->addWidget(ok);
    buttons->addWidget(next);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->setSpacing(twips(225));
    top->addWidget(picture, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips(120), twips(120), twips(120), twips(60));
    layout->setSpacing(twips(105));
    layout->addLayout(top, 1);
    layout->addWidget(m_showAtStartup);

    SnippetKit::pressedByEnterAndEsc(ok);

    // Checking the box stores "1": a first opening leaves the setting made.
    m_showAtStartup->setChecked(true);
    m_random = random ? std::move(random) : clockSeeded();
    QByteArray tips;
    if (!ProgramFolder::readShippedFile(ShippedFile::Tips, &tips).ok() || !loadTipsText(TextFile::decode(tips)))
        m_tipText->setText(notFoundMessage());
}

QString TipWindow::notFoundMessage()
{
    return QStringLiteral("That the ") + ShippedFile::Tips + QStringLiteral(" file was not found? ") +
           QStringLiteral("\r\n") + QStringLiteral("\r\n") + QStringLiteral("Create a text file named ") +
           ShippedFile::Tips + QStringLiteral(" using NotePad with 1 tip per line. ") +
           QStringLiteral("Then place it in the same directory as the application. ");
}

bool TipWindow::loadTips(const QString &path)
{
    if (path.isEmpty())
        return false;
    // A file that exists but cannot be read (a folder of that name, no
    // permission) gives no tips either; the user is told as for a missing
    // one rather than shown nothing.
    QString text;
    if (!TextFile::read(path, &text).ok())
        return false;
    return loadTipsText(text);
}

bool TipWindow::loadTipsText(const QString &text)
{
    m_tips << linesOf(text);
    pickAtRandom();
    return true;
}

void TipWindow::displayCurrentTip()
{
    if (!m_tips.isEmpty())
        m_tipText->setText(m_tips.at(m_current - 1));
}

void TipWindow::pickAtRandom()
{
    const auto count = m_tips.size();
    const double r = m_random();
    // Rounding can carry count * r up to count itself for an r just below 1.
    m_current = static_cast<int>(qBound<double>(1, std::floor(count * r + 1), qMax<qsizetype>(count, 1)));
    displayCurrentTip();
}

void TipWindow::okClicked()
{
    close();
    WindowKit::bringToFront(m_host.dialogParent());
}
