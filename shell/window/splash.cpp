#include "shell/window/splash.h"

#include "shell/kit/fittext.h"
#include "shell/kit/windowkit.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <pwd.h>
#include <unistd.h>

using WindowKit::twips;

namespace {
// A label placed in twips; a zero width or height lets it take the size of
// its text.
QLabel *placeLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int width = 0,
                   int height = 0)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(twips(left), twips(top));
    label->adjustSize();
    if (width > 0)
        label->resize(twips(width), height > 0 ? twips(height) : label->height());
    return label;
}

// The faces that stand in for Arial here are taller than the ones the places
// were chosen for: a label that would run into the one above it moves down,
// just clear of it.
void keepClearBelow(QLabel *label, const QLabel *above)
{
    if (label->geometry().intersects(above->geometry()))
        label->move(label->x(), above->geometry().bottom() + 1);
}

QFont arial(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Where Arial is missing a wider face stands in; the text then shrinks until
// it fits inside the frame instead of being cut off.
void setFittingFont(QLabel *label, const QFont &font)
{
    const int room = label->parentWidget()->contentsRect().right() - label->x();
    label->setFont(FitText::shrunkToFit(font, label->text(), QSize(room, QWIDGETSIZE_MAX)));
    label->adjustSize();
}
} // namespace

SplashWindow::SplashWindow(QWidget *parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing it is part of the start, never a reason to end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A frameless window draws its own fixed border.
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setFixedSize(WindowKit::twipsSize(7380, 4245));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(twips(150), twips(60), twips(7080), twips(4050));

    // The splash never changes size, so its pieces keep the places they
    // were drawn at.
    QLabel *user = placeLabel(frame, "lblLicenseTo", userLine(loggedOnUser()), 120, 240, 6855, 255);
    user->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    user->setFont(arial(8.25, false));

    auto *logo = new QLabel(frame);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setGeometry(twips(120), twips(720), twips(1935), twips(2265));
    logo->setScaledContents(true);
    logo->setPixmap(QPixmap(QStringLiteral(":/icons/tagsmith.svg")));

    QLabel *company = placeLabel(frame, "lblCompanyProduct", QStringLiteral("Quorvel Presents"), 2520, 720);
    setFittingFont(company, arial(18, true));

    QLabel *product = placeLabel(frame, "lblProductName", QStringLiteral("Tagsmith 1.00"), 2160, 1200);
    setFittingFont(product, arial(32.25, true));
    keepClearBelow(product, company);

    QLabel *platform = placeLabel(frame, "lblPlatform", QStringLiteral("Windows"), 5400, 2340);
    platform->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFittingFont(platform, arial(15.75, true));

    QLabel *version = placeLabel(frame, "lblVersion", QStringLiteral("95/98/NT"), 5640, 2700);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFittingFont(version, arial(12, true));
    keepClearBelow(version, platform);

    m_load = placeLabel(frame, "lblload", QStringLiteral("Loading..."), 3240, 2520);
    // Wide enough for the longest caption, so the dots never get cut off.
    m_load->setMinimumWidth(m_load->width());

    QLabel *warning = placeLabel(frame, "lblWarning", QString(), 120, 3480, 6885, 435);
    warning->setFont(arial(8.25, false));

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer2"));
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, &SplashWindow::advance);
    m_timer->start();

    WindowKit::centreOnScreen(this);
}

QString SplashWindow::userLine(const QString &userName)
{
    const QString caption = QStringLiteral("Licensed To: ");
    if (userName.isNull())
        return caption;
    return caption + QLatin1Char(' ') + userName.trimmed().toUpper();
}

QString SplashWindow::loggedOnUser()
{
    for (const char *variable : {"USER", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    if (const passwd *entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString();
}

QString SplashWindow::loadingText(int count)
{
    return QStringLiteral("Loading") + QString(count, QLatin1Char('.'));
}

void SplashWindow::advance()
{
    m_load->setText(loadingText(m_count));
    m_count = m_count >= 3 ? 0 : m_count + 1;
}
