// ErrorText: the words the error box shows for an error that escaped a handler.
#pragma once

#include <exception>
#include <string>

namespace toolkit {

// Our own errors keep their message. The standard library's failures, whose messages name a
// type or one of its functions, take plain words instead: an exhausted heap, or a container
// asked to grow beyond what any memory holds, is "Out of memory".
std::string ErrorText(std::exception_ptr error);

}  // namespace toolkit
