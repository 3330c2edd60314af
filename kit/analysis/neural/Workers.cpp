#include "kit/analysis/neural/Workers.hpp"

#include <algorithm>

namespace zoetra::neural {
namespace {

class Sequential : public Workers {
public:
    int count() const override { return 1; }
    void run(int pieces, const std::function<void(int)>& task) const override
    {
        for (int piece = 0; piece < pieces; ++piece)
            task(piece);
    }
};

} // namespace

void Workers::forRanges(Eigen::Index total, Eigen::Index smallest,
                        const std::function<void(Eigen::Index, Eigen::Index)>& work) const
{
    if (total <= 0)
        return;
    const Eigen::Index most = count() == 1 ? 1 : Eigen::Index(count()) * partsPerWorker;
    const Eigen::Index parts = std::clamp<Eigen::Index>(total / std::max<Eigen::Index>(smallest, 1), 1, most);
    run(int(parts), [&](int part) {
        const Eigen::Index first = total * part / parts;
        const Eigen::Index last = total * (part + 1) / parts;
        work(first, last - first);
    });
}

const Workers& sequentialWorkers()
{
    static const Sequential workers;
    return workers;
}

} // namespace zoetra::neural
