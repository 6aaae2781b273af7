#include "core/run/pseudoterminal.h"

#include <QtGlobal>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

winsize sizeOf(int columns, int rows)
{
    winsize size{};
    size.ws_col = static_cast<unsigned short>(qBound(1, columns, USHRT_MAX));
    size.ws_row = static_cast<unsigned short>(qBound(1, rows, USHRT_MAX));
    return size;
}

// Output passes untranslated (no CR added before LF), so that the bytes read
// are the bytes written; the rest are the modes a terminal emulator starts a
// shell with.
bool setStepModes(int fd)
{
    termios modes{};
    if (::tcgetattr(fd, &modes) != 0)
        return false;
    modes.c_oflag &= ~tcflag_t(ONLCR | OCRNL | ONOCR | ONLRET);
    modes.c_iflag |= ICRNL | IXANY;
    modes.c_iflag &= ~tcflag_t(IXON);
    modes.c_lflag |= ICANON | ISIG | IEXTEN | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE;
    modes.c_cflag |= CS8 | CREAD;
    return ::tcsetattr(fd, TCSANOW, &modes) == 0;
}

std::unique_ptr<PseudoTerminal> fail(int &error, int code)
{
    error = code;
    return nullptr;
}

} // namespace

PseudoTerminal::PseudoTerminal(UniqueFd control, QByteArray stepPath)
    : m_control(std::move(control))
    , m_stepPath(std::move(stepPath))
{}

std::unique_ptr<PseudoTerminal> PseudoTerminal::open(int columns, int rows, int &error)
{
    error = 0;
    UniqueFd control(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!control.isValid())
        return fail(error, errno);
    char path[128];
    if (::grantpt(control.get()) != 0 || ::unlockpt(control.get()) != 0 ||
        ::ptsname_r(control.get(), path, sizeof path) != 0)
        return fail(error, errno ? errno : EIO);
    // The modes and the size of the step's end are set through this end, so
    // that this program never opens the step's end: the step is then its
    // only holder, and its output ends when the step's processes close it.
    const winsize size = sizeOf(columns, rows);
    if (!setStepModes(control.get()) || ::ioctl(control.get(), TIOCSWINSZ, &size) != 0)
        return fail(error, errno ? errno : EIO);
    const int flags = ::fcntl(control.get(), F_GETFL);
    if (flags < 0 || ::fcntl(control.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return fail(error, errno);
    return std::unique_ptr<PseudoTerminal>(
        new PseudoTerminal(std::move(control), QByteArray(path)));
}

bool PseudoTerminal::resize(int columns, int rows)
{
    const winsize size = sizeOf(columns, rows);
    return ::ioctl(m_control.get(), TIOCSWINSZ, &size) == 0;
}

bool PseudoTerminal::echoes() const
{
    termios modes{};
    return ::tcgetattr(m_control.get(), &modes) == 0 && (modes.c_lflag & ECHO) != 0;
}

bool PseudoTerminal::type(const QByteArray &keys)
{
    qsizetype done = 0;
    while (done < keys.size()) {
        const ssize_t n = ::write(m_control.get(), keys.constData() + done, keys.size() - done);
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return false; // the terminal's input queue is full, or it is gone
    }
    return true;
}

bool PseudoTerminal::typeControl(int which, char fallback)
{
    termios modes{};
    char key = fallback;
    if (::tcgetattr(m_control.get(), &modes) == 0 && modes.c_cc[which] != _POSIX_VDISABLE)
        key = char(modes.c_cc[which]);
    return type(QByteArray(1, key));
}

bool PseudoTerminal::interrupt()
{
    return typeControl(VINTR, '\x03');
}

bool PseudoTerminal::endOfFile()
{
    return typeControl(VEOF, '\x04');
}
