/*
 * A token holds its centre and id as a pair; moving or releasing it empties the source, so two
 * tokens do not both remove one registration.
 */
#include "foundation/ObserverToken.h"

#include "foundation/NotificationCenter.h"

#include <utility>

namespace fd {

ObserverToken::~ObserverToken()
{
    reset();
}

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : center_(std::exchange(other.center_, nullptr)), id_(std::exchange(other.id_, 0))
{
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept
{
    if (this != &other) {
        // Without this the id held so far would be overwritten and its observer left registered
        // with no owner.
        reset();
        center_ = std::exchange(other.center_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ObserverToken::reset()
{
    if (center_ && id_)
        center_->removeObserver(id_);
    center_ = nullptr;
    id_ = 0;
}

ObserverId ObserverToken::release()
{
    center_ = nullptr;
    return std::exchange(id_, 0);
}

}  // namespace fd
