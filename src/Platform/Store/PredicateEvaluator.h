#pragma once

#include "Platform/Store/Predicate.h"

#include <memory>
#include <vector>

class ManagedObject;
struct StoreModel;

// A predicate resolved against one entity of a model: names become indices and arguments are
// checked and prepared once, so matching a record does no look-ups. Throws StoreError for an
// unknown key, a to-many step without ANY, or an argument of the wrong type.
class PredicateEvaluator {
public:
    PredicateEvaluator(const StoreModel& model, int entityIndex, const Predicate& predicate);
    ~PredicateEvaluator();
    PredicateEvaluator(PredicateEvaluator&&) noexcept;

    bool matches(const ManagedObject& object) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};
