! Expected structure-drawing inputs of drawing_input_file_test.cpp, job code abc:
!   drawing_atoms.txt   (abc1.sch) phase 1, Jvi 1, "Copper oxide phase" in C 2/m, cell
!                       4.68 3.42 5.13 90 99.5 90, atoms Cu1 (0.25,0.25,0) and O1 (0,0.42,0.25);
!                       the reduced set x,y,z and -x,y,-z, the inversion, the C centring;
!   drawing_struplo.txt (abc2.sch) phase 2, Jvi 2, "Iron phase" in P 21/c, cell 5 6 7 90 100 90,
!                       atoms Fe, O1 and Fe12.
! gfortran drawing.f90 -o drawing && ./drawing
program drawing
  implicit none
  character(len=70) :: name
  character(len=20) :: sg
  open(1, file='drawing_atoms.txt', status='replace')
  name = 'Copper oxide phase'
  sg = 'C 2/m'
  write(1, '(2a)') 'TITL ', name
  write(1, '(2a)') 'Remark: ', sg
  write(1, '(a,6f10.4)') 'CELL ', 4.68, 3.42, 5.13, 90.0, 99.5, 90.0
  write(1, '(a,1x,a,1x,3f10.5)') 'ATOM', 'Cu1   ', 0.25, 0.25, 0.0
  write(1, '(a,1x,a,1x,3f10.5)') 'ATOM', 'O1    ', 0.0, 0.42, 0.25
  write(1, '(a,3(f12.6,3i4))') 'SYMM ', 0.0, 1, 0, 0, 0.0, 0, 1, 0, 0.0, 0, 0, 1
  write(1, '(a,3(f12.6,3i4))') 'SYMM ', 0.0, -1, 0, 0, 0.0, 0, 1, 0, 0.0, 0, 0, -1
  write(1, '(a)') 'DUPL  1-X,1-Y,1-Z'
  write(1, '(2a)') 'DUPL ', '1/2+X, 1/2+Y, Z    '
  write(1, '(a)') 'BOX    0.05  0.05  0.05'
  write(1, '(a)') 'ADD'
  write(1, '(a)') 'END'
  close(1)
  open(1, file='drawing_struplo.txt', status='replace')
  name = 'Iron phase'
  sg = 'P 21/c'
  write(1, '(3a)') 'TITL ', name, '   P'
  write(1, '(a,6f10.4)') 'CELL ', 5.0, 6.0, 7.0, 90.0, 100.0, 90.0
  write(1, '(2a)') 'SPGR ', sg
  write(1, '(a)') 'FORM 4'
  write(1, '(a)') 'VIEW 1 0 0'
  write(1, '(a)') 'XYZR  -0.2 1.2 -0.2 1.2 -0.20 1.20'
  write(1, '(a)') 'OCTA 90 10 2.1 0.1'
  write(1, '(a)') 'TETR 109 10 1.7 0.36'
  write(1, '(a)') 'SHAD -1 '
  write(1, '(a)') 'BZRR 3.25 !Put here the correct information'
  write(1, '(a)') 'PARA 1 1 1 1 1 1 1 3.3'
  write(1, '(a)') 'END'
  write(1, '(a,1x,a,3f10.5)') 'Fe', ' 1', 0.1, 0.2, 0.3
  write(1, '(a,1x,a,3f10.5)') 'O', '1  ', 0.3, 0.1, 0.2
  write(1, '(a,1x,a,3f10.5)') 'Fe', '12', 0.5, 0.0, 0.5
  close(1)
end program drawing
