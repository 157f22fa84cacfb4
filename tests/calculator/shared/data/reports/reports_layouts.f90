! Expected log lines of the atom-list, molecular-features and space-group reports and of the
! SHAPE input, written with the reports' own edit descriptors. Each report line reaches the
! log after two blanks, without its trailing blanks; an empty line as three blanks.
! Build and run in this folder: gfortran reports_layouts.f90 -o /tmp/layouts && /tmp/layouts
program reports_layouts
  implicit none
  character(len=512) :: line
  character(len=8) :: label(3)
  character(len=4) :: species(3)
  real :: x(3,3), b(3), occ(3), perc(3), u(6,2)
  integer :: mult(3), i
  real :: a_len, b_len, c_len
  character(len=12) :: laue, pg
  character(len=2) :: polar

  label = (/ 'Fe1     ', 'O1long  ', 'N2      ' /)
  species = (/ 'Fe  ', 'O   ', 'N   ' /)
  x(:,1) = (/ 0.1, 0.2, 0.3 /)
  x(:,2) = (/ 0.1, 0.0, 0.3 /)
  x(:,3) = (/ 0.0, 0.0, 0.0 /)
  b = (/ 0.5, 1.25, 2.0 /)
  a_len = 10.0; b_len = 12.0; c_len = 8.0

  ! Occupancies from the site multiplicities in C 2/m (M = 8): the chemical occupancy times m/M,
  ! the chemical ones shown unchanged.
  open(10, file='atoms_site_occupancy.txt', status='replace')
  call head(10, '         NAME     LABEL    x         y         z         Biso      Occ       Occ(%)    Mult' // &
            '         x(A)      y(A)      z(A)')
  mult = (/ 8, 4, 2 /)
  perc = (/ 0.9, 1.0, 0.75 /)
  do i = 1, 3
    occ(i) = perc(i) * real(mult(i)) / 8.0
    write(line, '(3X,I3,3X,A4,5X,A4,2X,6F10.5,3X,I4,3X,3F10.5)') i, label(i), species(i), x(:,i), b(i), occ(i), &
         perc(i), mult(i), x(1,i)*a_len, x(2,i)*b_len, x(3,i)*c_len
    call out(10, line)
  end do
  close(10)

  ! A control file: occupancies scaled by the first atom's site, and the origin line.
  open(10, file='atoms_control_file.txt', status='replace')
  call head(10, '         NAME     LABEL    x         y         z         Biso      Occ       Occ(%)    Mult' // &
            '         x(A)      y(A)      z(A)')
  x(:,3) = (/ 0.35, 0.15, 0.05 /)
  mult = (/ 8, 4, 8 /)
  occ = (/ 1.0, 0.5, 0.25 /)
  do i = 1, 3
    perc(i) = occ(i) * real(8 / mult(i)) * 1.0
    write(line, '(3X,I3,3X,A4,5X,A4,2X,6F10.5,3X,I4,3X,3F10.5)') i, label(i), species(i), x(:,i), b(i), occ(i), &
         perc(i), mult(i), x(1,i)*a_len, x(2,i)*b_len, x(3,i)*c_len
    call out(10, line)
    write(line, '(97X,A)') '0.00000   0.00000   0.00000'
    call out(10, line)
  end do
  close(10)

  ! No space group: Beq and the chemical occupancy.
  open(10, file='atoms_no_group.txt', status='replace')
  call head(10, '         NAME     LABEL    x         y         z         Beq       Occ')
  perc = (/ 0.9, 1.0, 0.75 /)
  do i = 1, 3
    write(line, '(3X,A4,5X,A4,2X,5F10.5)') label(i), species(i), x(:,i), b(i), perc(i)
    call out(10, line)
  end do
  close(10)

  ! Anisotropic parameters, stored U11 U22 U33 U12 U13 U23, listed U11 U22 U33 U23 U13 U12.
  open(10, file='atoms_anisotropic.txt', status='replace')
  call head(10, '   NAME     LABEL    U_11      U_22      U_33      U_23      U_13      U_12')
  u(:,1) = (/ 0.011, 0.012, 0.013, 0.0012, 0.0013, 0.0023 /)
  u(:,2) = (/ 0.021, 0.022, 0.023, -0.0012, -0.0013, -0.0023 /)
  do i = 1, 2
    write(line, '(3X,A4,5X,A4,2X,6F10.5)') label(i), species(i), u(1,i), u(2,i), u(3,i), u(6,i), u(5,i), u(4,i)
    call out(10, line)
  end do
  close(10)

  ! Molecular features.
  open(10, file='molecular_features.txt', status='replace')
  call out(10, '')
  call out(10, '  >> Molecular features:')
  call out(10, '')
  write(line, '(2A)') '    . formula                                     : ', 'Fe2 O3'
  call out(10, line)
  write(line, '(A,I3)') '    . number of formula units                     : ', 6
  call out(10, line)
  write(line, '(2A)') '    . content                                     : ', 'Fe12 O18'
  call out(10, line)
  write(line, '(A,F8.2)') '    . weight                                      : ', 159.6882
  call out(10, line)
  write(line, '(A,F9.3)') '    . density                                     : ', 5.2746
  call out(10, line)
  write(line, '(A,I6)') '    . total number of electrons in the molecule   : ', 76
  call out(10, line)
  call out(10, '')
  close(10)

  ! Space-group lines: P 1 and P 41 with every mark, P 1 21/c 1 with its multiplicity.
  polar = char(194) // char(167)
  open(10, file='space_group_lines.txt', status='replace')
  write(laue, '(3A)') '(', '-1', ')'
  write(pg, '(3A)') '[', '1', ']'
  write(line, '(10X,A,I3,A,5X,4A,10X,A,5X,A)') 'IT# ', 1, '.', '+', ' ', polar, 'P 1       ', laue(1:10), pg(1:8)
  call out(10, line)
  write(laue, '(3A)') '(', '4/m', ')'
  write(pg, '(3A)') '[', '4', ']'
  write(line, '(10X,A,I3,A,5X,4A,10X,A,5X,A)') 'IT# ', 76, '.', '+', '*', polar, 'P 41      ', laue(1:10), pg(1:8)
  call out(10, line)
  write(laue, '(3A)') '(', '2/m', ')'
  write(pg, '(3A)') '[', '2/m', ']'
  write(line, '(10X,A,I3,A,5X,4A,10X,A,5X,2A,I3)') 'IT# ', 14, '.', ' ', ' ', ' ', 'P 1 21/c 1', laue(1:10), &
       pg(1:8), '    mult.=', 4
  call out(10, line)
  close(10)

  ! The current-group report of P 1 21/c 1.
  open(10, file='current_space_group.txt', status='replace')
  call out(10, '')
  call out(10, '  > Space group:')
  call out(10, '')
  write(line, '(A,I3)') '   .  Number of space group: ', 14
  call out(10, line)
  write(line, '(A,A)') '   . Hermann-Mauguin symbol: ', 'P 1 21/c 1'
  call out(10, line)
  write(line, '(A,A)') '   .       Crystal symmetry: ', 'Monoclinic'
  call out(10, line)
  write(line, '(A,A)') '   .             Laue class: ', '2/m'
  call out(10, line)
  write(line, '(A,A)') '   .           Lattice type: ', '  P: { 000 }'
  call out(10, line)
  write(line, '(A,I3)') '   .   General multiplicity: ', 4
  call out(10, line)
  write(line, '(A,A)') '   .         Centrosymmetry: ', 'Centric (-1 at origin)'
  call out(10, line)
  close(10)

  ! SHAPE input for seven atoms on a cubic cell of 10 A and a 20-character title.
  open(10, file='shape_input.txt', status='replace')
  write(10, '(A)') '! Input file for SHAPE, created by VERNADIN'
  write(10, '(2A)') '$ ', 'Octahedron ML6 test1'
  write(10, '(A)') '! Ligands    central atom (line 1 in the atoms list)'
  write(line, '(2(1X,I3))') 6, 1
  write(10, '(A12)') adjustl(line(1:12))
  write(10, '(A)') '! Polyedron will be compared to any kind of polyedra'
  write(10, '(A)') '1 2 3 4 5 6 7 8 9 10 11 12 13'
  write(10, '(A)') '! Label for the structure'
  write(10, '(A)') 'Octahedron ML6 '
  write(10, '(A)') '! List of cartesian atomic coordinates'
  write(10, '(A4,2X,3F12.6)') 'Co1 ', 0.01*10.0, 0.02*10.0, 0.03*10.0
  write(10, '(A4,2X,3F12.6)') 'O1  ', 0.21*10.0, 0.03*10.0, 0.04*10.0
  write(10, '(A4,2X,3F12.6)') 'O2  ', -0.19*10.0, 0.01*10.0, 0.02*10.0
  write(10, '(A4,2X,3F12.6)') 'O3  ', 0.02*10.0, 0.22*10.0, 0.01*10.0
  write(10, '(A4,2X,3F12.6)') 'O4  ', 0.03*10.0, -0.18*10.0, 0.02*10.0
  write(10, '(A4,2X,3F12.6)') 'O5lo', 0.01*10.0, 0.03*10.0, 0.23*10.0
  write(10, '(A4,2X,3F12.6)') 'O6  ', 0.02*10.0, 0.01*10.0, -0.17*10.0
  close(10)

contains

  subroutine out(unit, text)
    integer, intent(in) :: unit
    character(len=*), intent(in) :: text
    if (len_trim(text) == 0) then
      write(unit, '(A)') '   '
    else
      write(unit, '(A)') '  ' // trim(text)
    end if
  end subroutine out

  subroutine head(unit, header)
    integer, intent(in) :: unit
    character(len=*), intent(in) :: header
    call out(unit, '')
    call out(unit, '  > ATOMS LIST:')
    call out(unit, '')
    call out(unit, header)
    call out(unit, '')
  end subroutine head

end program reports_layouts
