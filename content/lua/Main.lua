-- The start file of the application state. The program runs Logic/Game and Logic/Network after it.

function Main()
    math.randomseed(os.time())
end
