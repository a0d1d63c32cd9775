#include "errortext.h"

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <typeinfo>
#include <variant>

namespace toolkit {

namespace {

constexpr const char* kOutOfMemory = "Out of memory";
constexpr const char* kRangeCheck = "Range check error";
constexpr const char* kOverflow = "Arithmetic overflow";
constexpr const char* kUnderflow = "Arithmetic underflow";
constexpr const char* kInvalidCast = "Invalid type cast";
constexpr const char* kInvalidArgument = "Invalid argument";
constexpr const char* kInvalidOperation = "Invalid operation";
constexpr const char* kUnknownException = "Unknown exception";

template <typename Error>
bool Is(const std::exception& error)
{
    return dynamic_cast<const Error*>(&error) != nullptr;
}

struct TPlainWords {
    bool (*Matches)(const std::exception&);
    const char* Text;
};

// The first row whose kind the error is gives its words, so a kind stands before its bases.
constexpr TPlainWords kPlainWords[] = {
    {Is<std::bad_alloc>, kOutOfMemory},
    {Is<std::length_error>, kOutOfMemory},
    {Is<std::out_of_range>, kRangeCheck},
    {Is<std::invalid_argument>, kInvalidArgument},
    {Is<std::domain_error>, kInvalidArgument},
    {Is<std::logic_error>, kInvalidOperation},
    {Is<std::range_error>, kRangeCheck},
    {Is<std::overflow_error>, kOverflow},
    {Is<std::underflow_error>, kUnderflow},
    {Is<std::bad_cast>, kInvalidCast},
    {Is<std::bad_typeid>, kInvalidCast},
    {Is<std::bad_function_call>, kInvalidOperation},
    {Is<std::bad_weak_ptr>, kInvalidOperation},
    {Is<std::bad_optional_access>, kInvalidOperation},
    {Is<std::bad_variant_access>, kInvalidOperation},
    {Is<std::bad_exception>, kInvalidOperation},
};

}  // namespace

std::string ErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::system_error& e) {
        // The system's own words for its error number, without the function that failed.
        return e.code().message();
    } catch (const std::exception& e) {
        for (const TPlainWords& words : kPlainWords) {
            if (words.Matches(e))
                return words.Text;
        }
        return e.what();
    } catch (...) {
        return kUnknownException;
    }
}

}  // namespace toolkit
