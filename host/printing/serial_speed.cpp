// Kept apart: the kernel's termios2 header clashes with the C library's termios.h.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace tendora::printing {

int set_arbitrary_line_speed(int fd, int baud) {
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0) return errno;
    tio.c_cflag &= ~CBAUD;
    tio.c_cflag |= BOTHER;
    tio.c_iflag &= ~(IBSHIFT * CBAUD);
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    if (::ioctl(fd, TCSETS2, &tio) != 0) return errno;
    return 0;
}

}  // namespace tendora::printing
