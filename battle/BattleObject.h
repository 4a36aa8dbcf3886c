#pragma once
// What every object of a battle knows: the battle layer it belongs to, given when it is made.
// Objects talk to their own battle through it (add and remove themselves, find the car, drop
// loot) instead of looking the battle up, so nothing below the battle reaches for a singleton
// and an object left over from an ended battle never acts on the next one.
//
//   class Spark : public eng::Node, public BattleObject {
//   public:
//       static Spark* create(FightLayer* battle) { return createInBattle<Spark>(battle); }
//       bool init() override;   // may already use getFightLayer()
//   };
//
// The battle may be null (an object built on its own by a tool or a test): every use of it is
// then skipped.
class FightLayer;

class BattleObject {
public:
    /// The battle this object belongs to; null for an object made outside a battle.
    FightLayer* getFightLayer() const { return m_fightLayer; }

protected:
    BattleObject() = default;
    ~BattleObject() = default;
    /// For objects that move between battles' hands (the car's shooter is built before it is
    /// handed its battle).
    void setFightLayer(FightLayer* battle) { m_fightLayer = battle; }

    /// Two-phase creation with the battle known before init() runs: allocates T, gives it
    /// `battle`, runs init() and hands the object to the autorelease pool; a false init()
    /// yields null.
    template <class T, class... Args> static T* createInBattle(FightLayer* battle, Args&&... args) {
        T* obj = new T();
        static_cast<BattleObject*>(obj)->m_fightLayer = battle;
        if (obj->init(static_cast<Args&&>(args)...)) {
            obj->autorelease();
            return obj;
        }
        delete obj;
        return nullptr;
    }

private:
    FightLayer* m_fightLayer = nullptr;
};
