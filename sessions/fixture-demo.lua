-- The module framework at work, played in the sandbox against the test
-- fixture library:
--   build/bin/pet-sandbox --lib build/bin/libfixture_modules.so sessions/fixture-demo.lua
-- Lines starting with "log", "fire", ... are the host's transcript; the
-- others are this script's own.

print("-- modules created by the host, each under its key, with its ID:")
for _, m in ipairs(host.modules()) do print(m.id, m.name) end

print("-- start: the event (2, 1) to every module, in creation order")
host.start()

print("-- a UI command, dispatched through PetSystemLogic's message map")
host.event(2600, 1301, 1000, 7, "hello")

print("-- server message 8 with two records: the publisher tells its listeners")
host.recv(8, host.pack("hBb", 0, 0, 2))

print("-- two frames of 50 ms: the summoned pet updates and asks for a skill cast")
host.frames(2, 50)
for _, e in ipairs(host.fired()) do
  print("fired by module " .. e.sender .. ":", e.cat, e.code)
end

print("-- stop: the event (2, 4); the host releases every module when the script ends")
host.stop()
