// The errors shared by the reader, the writer and the file operations of the table format.
#pragma once

namespace fernwerk {

[[noreturn]] void StreamLesefehler();
[[noreturn]] void StreamSchreibfehler();
[[noreturn]] void UngueltigesStreamFormat();

} // namespace fernwerk
