// Text for a web address: every byte but letters, digits, "-._~" and the
// characters in `alsoPlain` written as "%" and two hex digits.
#pragma once

#include <string>

std::string percentEncoded(const std::string& text, const char* alsoPlain = "");
