#pragma once

#include "Character.h"
#include "CyclicList.h"
#include "TestDataPopulator.h"

#include <QHash>

namespace initial_data_filler_impl {

// Creates the administrator and the generated users, one per character
// in turn; a name used again gets a number.
class UserPopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    explicit UserPopulator(TestDataFillerContext *context);

    Q_INVOKABLE void createNextUsers();

private:
    void onBatchTimer() override { createNextUsers(); }
    void startWork() override;
    bool isComplete() const override;
    void createItem() override;
    void createUser(const Character &character);

    CyclicList<Character> m_characters;
    QHash<QString, int> m_useCountByName;
};

} // namespace initial_data_filler_impl
