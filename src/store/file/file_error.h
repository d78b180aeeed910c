#pragma once
// A failure of the store file, with its cause and the file's full path. what() is the
// text that the user is shown.

#include <string>
#include <system_error>

namespace lv {

class FileError : public std::system_error {
public:
    enum class Cause {
        generic,
        accessDenied,
        sharingViolation,
        diskFull,
        pathTooLong,
        notARegularFile,
        unicodeText  // saved as UTF-16, which the reader cannot take
    };

    FileError(Cause cause, std::string path, std::error_code ec = {});
    Cause cause() const { return m_cause; }
    const std::string& path() const { return m_path; }
    const char* what() const noexcept override { return m_text.c_str(); }

    // The cause that an error of opening or replacing the file stands for.
    static Cause CauseOf(std::error_code ec);

private:
    Cause m_cause;
    std::string m_path;
    std::string m_text;
};

// Raises what a failed os call stands for: std::bad_alloc when memory ran out, else a
// FileError of cause.
[[noreturn]] void ThrowFileError(FileError::Cause cause, const std::string& path,
                                 std::error_code ec);

}  // namespace lv
