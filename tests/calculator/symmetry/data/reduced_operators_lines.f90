! Expected lines of the reduced operator table: P 21/c, P m and P 3, in the table's layout.
program reduced_operators_lines
  implicit none
  character(len=*), parameter :: fmt = '(I4,A,I2,A,A14,A,A14,A,3F8.4,A)'
  open(10, file='reduced_operators_p21c.txt', status='replace')
  write(10, fmt) 1, ': (', 1, ') ', '  1           ', ' --> ', '( x, y, z)', ' + {', 0.0, 0.0, 0.0, '}'
  write(10, fmt) 2, ': (', 3, ') ', '  2 ( 0, y, 0)', ' --> ', '(-x, y,-z)', ' + {', 0.0, 0.5, 0.5, '}'
  close(10)
  open(10, file='reduced_operators_pm.txt', status='replace')
  write(10, fmt) 1, ': (', 1, ') ', '  1           ', ' --> ', '( x, y, z)', ' + {', 0.0, 0.0, 0.0, '}'
  write(10, fmt) 2, ': (', 27, ') ', '  m ( x, 0, z)', ' --> ', '( x,-y, z)', ' + {', 0.0, 0.0, 0.0, '}'
  close(10)
  open(10, file='reduced_operators_p3.txt', status='replace')
  write(10, fmt) 1, ': (', 1, ') ', '  1           ', ' --> ', '( x  ,   y, z)', ' + {', 0.0, 0.0, 0.0, '}'
  write(10, fmt) 2, ': (', 2, ') ', ' 3+ ( 0, 0, z)', ' --> ', '(  -y, x-y, z)', ' + {', 0.0, 0.0, 0.0, '}'
  write(10, fmt) 3, ': (', 3, ') ', ' 3- ( 0, 0, z)', ' --> ', '(-x+y,-x  , z)', ' + {', 0.0, 0.0, 0.0, '}'
  close(10)
end program reduced_operators_lines
